// The simulated dongle on its terminal: gloves that come and go, battery and charging
// reported at once, the module input and pose a step gives, and the record of requests;
// the first-generation dongle's stream, versions and module answers; the sheet sensor's
// dongle, its stream and its answers.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "device/shared/handheld_controller/request_encoder.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"
#include "serial_device/communicator/serial_port.hpp"
#include "simulator.hpp"
#include "steps.hpp"
#include "support/eventually.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

namespace hc = device::shared::handheld_controller;
namespace comm = serial_device::communicator;
using test_support::eventually;

// The program's side of the terminal: what the dongle sends, decoded.
class Reader {
 public:
  // The port's wait is long: a write that the program's 10 ms would give up on a loaded
  // machine must still go out, or a request is silently lost and its answer never comes.
  explicit Reader(const std::string& port) : port_(comm::SerialPort::open(port, std::chrono::seconds(5)).value()) {}

  // Reads until a packet satisfies the predicate; every packet read is kept. Each look takes
  // all that waits: a reader starved on a busy machine that took a buffer's worth a look fell
  // behind the stream, the terminal filled, and the dongle dropped the answer waited for.
  template <class Pred>
  bool wait_for(Pred pred) {
    // The lambda is one look at the port, repeated until it returns true or thirty seconds have
    // passed. A predicate may keep state between looks, as a counter does.
    return eventually([&] {
      bool found = false;
      // A full buffer means more may be waiting, so the loop reads again; a short read ends it.
      // With 1300 bytes waiting it reads 512, 512 and 276. Count starts at the buffer's size only
      // to let the first read happen.
      for (std::size_t count = sizeof buffer_; count == sizeof buffer_;) {
        count = port_.read(buffer_).count;
        // The splitter lives as long as the reader, so a frame cut off at the end of one read can
        // be completed by the next.
        auto split = splitter_.feed(std::span<const std::uint8_t>(buffer_, count));
        for (auto& packet : hc::parse_dongle_message(comm::decode_cobs_frames(split.frames))) {
          // Once a packet has matched, the predicate is not called again in this look, so a
          // counting predicate stops exactly at its match. The packets behind the match are still
          // kept.
          found = found || pred(packet);
          // The move must come after the predicate has looked at the packet.
          seen_.push_back(std::move(packet));
        }
      }
      return found;
    }, std::chrono::seconds(30));
  }
  // Only the packets already read are dropped. Bytes still waiting in the terminal are untouched,
  // so a packet sent before this call can still turn up after it.
  void forget() { seen_.clear(); }
  const std::vector<hc::HandheldControllerPacket>& seen() const { return seen_; }
  // A failed write is a non-fatal failure: the test goes on, and a later wait for the answer may
  // then time out as well.
  void write(const comm::Bytes& payload) {
    EXPECT_EQ(port_.write_all(comm::encode_frame(payload).value()).status, comm::IoStatus::Done);
  }

 private:
  comm::SerialPort port_;
  comm::FrameSplitter splitter_;
  std::uint8_t buffer_[512];
  std::vector<hc::HandheldControllerPacket> seen_;
};

bool is_finger_frame_of(const hc::HandheldControllerPacket& p, bool is_left) {
  const auto* f = std::get_if<hc::packet::FingerSensor34>(&p);
  return f != nullptr && f->is_left == is_left;
}

// Each test gets its own fixture object and so its own directory, which keeps one test's ports and
// record files out of another's.
class SimulatorSteps : public ::testing::Test {
 protected:
  // Two calls within a test name the same files, which lets two simulators share one ports file.
  // The product id and serial number stay at their defaults unless the caller changes them.
  SimulatorConfig config() {
    SimulatorConfig c;
    c.ports_file = (dir_.path() / "ports.json").string();
    c.record_file = (dir_.path() / "record.jsonl").string();
    return c;
  }
  // The texts passed here are well-formed JSON objects, so an invalid_argument expected by a test
  // has to come from the runner and not from parsing.
  StepOutcome step(StepRunner& runner, const char* text) { return runner.run(boost::json::parse(text).as_object()); }

  test_support::TempDir dir_;
};

TEST_F(SimulatorSteps, GlovesComeAndGoWithTheirBatteryAndCharging) {
  Simulator sim(config());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  // The right glove has to be seen streaming first, or its later silence would prove nothing.
  ASSERT_TRUE(reader.wait_for([](const auto& p) { return is_finger_frame_of(p, false); }));

  step(runner, R"({"action": "disconnect", "hand": "right"})");
  const hc::DeviceConnection right_away{.is_left_connected = true, .left_battery = 50, .is_left_charging = false,
                                        .is_right_connected = false, .right_battery = std::nullopt,
                                        .is_right_charging = false, .channel = 7};
  // The whole state is compared, so the left glove must also be unchanged. This packet marks the
  // disconnect in the stream; right-hand frames read before it are then forgotten.
  ASSERT_TRUE(reader.wait_for([&](const auto& p) { return p == hc::HandheldControllerPacket{right_away}; }));
  reader.forget();
  // A second of the left glove's frames and none of the right's.
  int left_frames = 0;
  // The counter rises only for left-hand frames, because the && stops at any other packet, and the
  // wait ends on the fiftieth.
  ASSERT_TRUE(reader.wait_for([&](const auto& p) { return is_finger_frame_of(p, true) && ++left_frames == 50; }));
  for (const auto& p : reader.seen()) EXPECT_FALSE(is_finger_frame_of(p, false));

  step(runner, R"({"action": "connect", "hand": "right"})");
  step(runner, R"({"action": "battery", "hand": "both", "level": 20, "charging": true})");
  const hc::DeviceConnection charging{.is_left_connected = true, .left_battery = 20, .is_left_charging = true,
                                      .is_right_connected = true, .right_battery = 20, .is_right_charging = true,
                                      .channel = 7};
  // Reconnecting and changing the battery may each report a state; only one with both gloves
  // connected, at 20 and charging, satisfies the comparison.
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return p == hc::HandheldControllerPacket{charging}; }));
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is_finger_frame_of(p, false); }));
}

// The steps set values that the stream keeps repeating, so the waits can follow one another in any
// order even though each one consumes packets the next could have used.
TEST_F(SimulatorSteps, PoseModuleAndOrientationStepsReachTheStream) {
  Simulator sim(config());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  step(runner, R"({"action": "pose", "hand": "left", "pose": "fist"})");
  step(runner, R"({"action": "module", "hand": "left", "trigger_button": true, "trigger": 210, "joystick_x": 10})");
  step(runner, R"({"action": "orientation", "hand": "left", "quaternion": [0.5, 0.5, 0.5, 0.5]})");
  // Channels start at byte 2, low byte first. A fist puts 3000 on the first channel, which is
  // 0x0BB8, so byte 2 holds 0xB8 and byte 3 holds 0x0B.
  EXPECT_TRUE(reader.wait_for([](const auto& p) {
    const auto* f = std::get_if<hc::packet::FingerSensor34>(&p);
    return f != nullptr && f->is_left && f->value.bytes[2] == (3000 & 0xFF) && f->value.bytes[3] == (3000 >> 8);
  }));
  // The step gave neither joystick_y nor top, so they must read as their resting values, 135 and
  // not pressed.
  EXPECT_TRUE(reader.wait_for([](const auto& p) {
    const auto* m = std::get_if<hc::packet::Quorix2Input>(&p);
    return m != nullptr && m->is_left && m->value.trigger_button && m->value.trigger == 210 &&
           m->value.joystick_x == 10 && m->value.joystick_y == 135 && !m->value.top;
  }));
  EXPECT_TRUE(reader.wait_for([](const auto& p) {
    const auto* g = std::get_if<hc::packet::HandGyro>(&p);
    return g != nullptr && g->is_left && g->value == hc::RawWristPose{0.5f, 0.5f, 0.5f, 0.5f};
  }));
  EXPECT_EQ(sim.hand(true).held_channels, pose_channels(FingerPose::Fist));
  // Channel n sits at byte 2 + 2n. The fifteenth value is therefore at byte 30, and the last,
  // 65535, fills bytes 32 and 33 with 0xFF, which shows the full sixteen bits get through.
  step(runner, R"({"action": "channels", "hand": "left", "channels": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,65535]})");
  EXPECT_TRUE(reader.wait_for([](const auto& p) {
    const auto* f = std::get_if<hc::packet::FingerSensor34>(&p);
    return f != nullptr && f->is_left && f->value.bytes[2] == 1 && f->value.bytes[30] == 15 &&
           f->value.bytes[32] == 0xFF && f->value.bytes[33] == 0xFF;
  }));
  // An empty held_channels is what puts the hand back on the schedule.
  step(runner, R"({"action": "pose", "hand": "left", "pose": "schedule"})");
  EXPECT_EQ(sim.hand(true).held_channels, std::nullopt);

  // Each text breaks one rule: an unknown pose, hand or action, a level of 300, two channels where
  // sixteen are needed, and a channel value above 65535.
  for (const char* bad : {R"({"action": "pose", "hand": "left", "pose": "wave"})",
                          R"({"action": "connect", "hand": "middle"})", R"({"action": "fly"})",
                          R"({"action": "battery", "hand": "left", "level": 300})",
                          R"({"action": "channels", "hand": "left", "channels": [1, 2]})",
                          R"({"action": "channels", "hand": "left", "channels": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,70000]})"}) {
    EXPECT_THROW(step(runner, bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(step(runner, R"({"action": "quit"})"), StepOutcome::Quit);
}

TEST_F(SimulatorSteps, EveryRequestIsRecordedAndApplied) {
  Simulator sim(config());
  sim.plug();
  Reader reader(sim.port_name());
  reader.write({0x16, 0x02, 0x04, 0x03, 0x22, 0xAA, 0xFF});  // LED of the right glove
  reader.write({0x0D, 0x0B});                                // channel 11
  // The requests are handled apart from this thread, so the test has to wait for both before
  // looking at what they changed.
  ASSERT_TRUE(eventually([&] { return sim.received().size() == 2; }));
  EXPECT_EQ(sim.received()[0].name, "SetLedColor");
  EXPECT_EQ(sim.led_color(false), (std::array<std::uint8_t, 3>{0x22, 0xAA, 0xFF}));
  EXPECT_EQ(sim.channel(), 11);
  // The file is read while the simulator is still alive, so each line must have been written out
  // by the time its request counts as received.
  std::ifstream record(dir_.path() / "record.jsonl");
  std::stringstream text;
  text << record.rdbuf();
  // Bytes are recorded in decimal, one object a line in order of arrival: 0x16 becomes 22, 0xAA
  // becomes 170.
  EXPECT_EQ(text.str(), "{\"request\":\"SetLedColor\",\"bytes\":[22,2,4,3,34,170,255]}\n"
                        "{\"request\":\"SetChannel\",\"bytes\":[13,11]}\n");
}

TEST_F(SimulatorSteps, AHandsPingRepliesAreDroppedUntilItAnswersAgainAndAReplyCanBeSentUnasked) {
  Simulator sim(config());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  const auto ping_of = [](bool is_left, std::uint8_t id, std::uint16_t delay) {
    return hc::HandheldControllerPacket{hc::packet::Ping{is_left, {id, delay}}};
  };
  // Counts exact matches among the packets kept since the last forget, so a duplicate reply would
  // show as 2.
  const auto count = [&](const hc::HandheldControllerPacket& expected) {
    return std::count(reader.seen().begin(), reader.seen().end(), expected);
  };
  // The versions answer a request sent after the ping: once they are in, so is every reply.
  const auto ping_then_versions = [&](std::uint8_t id) {
    // Without this, replies to an earlier ping would stay among the packets being counted.
    reader.forget();
    reader.write({0x08, id});
    reader.write({0x07});
    return reader.wait_for([](const auto& p) { return std::holds_alternative<hc::DeviceVersionSet>(p); });
  };
  step(runner, R"({"action": "pings", "hand": "left", "answer": false})");
  ASSERT_TRUE(ping_then_versions(4));
  // The right hand's single reply shows that the ping did arrive, so the missing left reply was
  // dropped and not merely late. The 5 is the delay a hand reports by default.
  EXPECT_EQ(count(ping_of(false, 4, 5)), 1);
  EXPECT_EQ(count(ping_of(true, 4, 5)), 0);

  // This works while the left hand is still set not to answer. A delay of 300 does not fit one
  // byte, so both bytes of the field are exercised.
  step(runner, R"({"action": "ping_reply", "hand": "left", "id": 4, "hand_delay_ms": 300})");
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return p == ping_of(true, 4, 300); }));

  step(runner, R"({"action": "pings", "hand": "left", "answer": true})");
  ASSERT_TRUE(ping_then_versions(5));
  EXPECT_EQ(count(ping_of(true, 5, 5)), 1);
  EXPECT_EQ(count(ping_of(false, 5, 5)), 1);
  // The id is a single byte on the wire, so 256 is refused instead of wrapping to 0.
  EXPECT_THROW(step(runner, R"({"action": "ping_reply", "hand": "left", "id": 256, "hand_delay_ms": 1})"),
               std::invalid_argument);
}

// Two dongles list themselves in one ports file; each one's unplug takes out only its entry.
TEST_F(SimulatorSteps, DonglesShareOnePortsFile) {
  // The file is read afresh at each call, and the serial numbers come back in file order, so the
  // comparisons below check order as well as membership.
  auto listed = [this] {
    std::ifstream in(dir_.path() / "ports.json");
    std::stringstream text;
    text << in.rdbuf();
    const boost::json::value ports = boost::json::parse(text.str());
    std::vector<std::string> serials;
    for (const auto& entry : ports.as_array()) {
      serials.emplace_back(entry.at("serial").as_string());
    }
    return serials;
  };
  // Both simulators use the same ports file; the serial number is what tells their entries apart.
  SimulatorConfig first = config();
  first.serial_number = "SIM-A";
  SimulatorConfig second = config();
  second.serial_number = "SIM-B";
  Simulator a(first);
  Simulator b(second);
  a.plug();
  b.plug();
  // There is no waiting here: plug and unplug must have updated the file by the time they return.
  EXPECT_EQ(listed(), (std::vector<std::string>{"SIM-A", "SIM-B"}));
  a.unplug();
  EXPECT_EQ(listed(), (std::vector<std::string>{"SIM-B"}));
  a.plug();
  // A dongle plugged in again is added at the end, not put back in its old place.
  EXPECT_EQ(listed(), (std::vector<std::string>{"SIM-B", "SIM-A"}));
  b.unplug();
  EXPECT_EQ(listed(), (std::vector<std::string>{"SIM-A"}));
}

// Adds the first-generation product id and two helpers that the sheet sensor's tests use too.
class FirstGenerationDongle : public SimulatorSteps {
 protected:
  SimulatorConfig first_generation() {
    SimulatorConfig c = config();
    c.pid = 0x7B27;
    return c;
  }
  // Requests go through the program's own encoder, so these tests also hold the simulator to the
  // program's wire format.
  static void request(Reader& reader, const hc::HandheldControllerRequest& r) { reader.write(hc::encode_request(r)); }
  // Taking the expected value as the packet variant lets callers pass a bare packet type, which
  // converts on the way in.
  static bool is(const hc::HandheldControllerPacket& p, const hc::HandheldControllerPacket& expected) {
    return p == expected;
  }
};

TEST_F(FirstGenerationDongle, StreamsTheSensorsAndControllerItsStepsSet) {
  Simulator sim(first_generation());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  step(runner, R"({"action": "sensors", "hand": "left", "sensors": [1, 2, 3, 4, 5, 6, 7, 8, 300, 65535]})");
  step(runner, R"({"action": "controller", "hand": "right", "button0": true, "button5": true, "joystick_x": 3000,
                   "joystick_y": 100})");
  // Each sensor takes two bytes, low byte first: 300 becomes 44 and 1, and 65535 becomes 0xFF
  // twice.
  hc::RawFingerSensorValue20 sensors{{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 300 & 0xFF, 300 >> 8, 0xFF, 0xFF}};
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return is(p, hc::packet::FingerSensor20{true, sensors}); }));
  // The decoder negates the joystick's x, so the 3000 that was set reads as -3000, while y stays
  // 100.
  const hc::RawControllerInput pressed{true, false, false, false, false, true, -3000, 100};
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return is(p, hc::packet::ControllerInput{false, pressed}); }));
  // Keys left out keep their value.
  step(runner, R"({"action": "controller", "hand": "right", "button0": false})");
  // Only button0 changes; button5 and both joystick values come from the earlier step.
  const hc::RawControllerInput released{false, false, false, false, false, true, -3000, 100};
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return is(p, hc::packet::ControllerInput{false, released}); }));
  const hc::RawControllerInput rest{.joystick_x = -1850, .joystick_y = 1750};
  // No step has touched the left controller, so it must still be at rest, unaffected by the right
  // hand's steps.
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return is(p, hc::packet::ControllerInput{true, rest}); }));
  // None of the second generation's frames.
  for (const auto& p : reader.seen()) {
    // Nothing has been forgotten in this test, so the check covers each packet read since the
    // reader opened.
    EXPECT_FALSE(std::holds_alternative<hc::packet::FingerSensor34>(p) ||
                 std::holds_alternative<hc::packet::Quorix2Input>(p))
        << p.index();
  }

  // The sensor lists fail on length and on range, the joystick values lie just outside 0 to 65535,
  // and the versions fail on having two parts, on a word for a number and on 256, one above a
  // byte.
  for (const char* bad : {R"({"action": "sensors", "hand": "left", "sensors": [1, 2, 3, 4, 5, 6, 7, 8, 9]})",
                          R"({"action": "sensors", "hand": "left", "sensors": [0, 0, 0, 0, 0, 0, 0, 0, 0, 70000]})",
                          R"({"action": "controller", "hand": "left", "joystick_x": -1})",
                          R"({"action": "controller", "hand": "left", "joystick_y": 65536})",
                          R"({"action": "versions", "versions": "1.8,1.8"})",
                          R"({"action": "versions", "versions": "1.8,one.8,1.8"})",
                          R"({"action": "versions", "versions": "1.8,1.8,1.256"})"}) {
    EXPECT_THROW(step(runner, bad), std::invalid_argument) << bad;
  }
}

TEST_F(FirstGenerationDongle, ReportsItsVersionsAndAnswersModuleAndSleepRequests) {
  Simulator sim(first_generation());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  using hc::version::DeviceVersionSet;
  request(reader, hc::request::RequestDeviceVersion{});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, DeviceVersionSet{{1, 8}, {1, 8}, {1, 8}}); }));
  step(runner, R"({"action": "versions", "versions": "1.8,1.7,2.0"})");
  request(reader, hc::request::RequestDeviceVersion{});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, DeviceVersionSet{{1, 8}, {1, 7}, {2, 0}}); }));

  // The module follows SetQuorixState per hand.
  request(reader, hc::request::RequestQuorixState{true});
  // Asked before any SetQuorixState, so this is the starting state: off.
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::QuorixState{true, false}); }));
  request(reader, hc::request::SetQuorixState{true, true});
  request(reader, hc::request::RequestQuorixState{true});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::QuorixState{true, true}); }));
  // The left module was just switched on; the right must still answer off, which shows the state
  // is held per hand.
  request(reader, hc::request::RequestQuorixState{false});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::QuorixState{false, false}); }));
  request(reader, hc::request::SetQuorixState{true, false});
  request(reader, hc::request::RequestQuorixState{true});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::QuorixState{true, false}); }));

  request(reader, hc::request::RequestSleepManagerState{false});
  // Sixty is the value a hand starts with. The left hand is asked at the end and still has it, so
  // setting the right to 30 must not reach the left.
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::SleepManagerState{false, 60}); }));
  request(reader, hc::request::SetSleepManagerState{false, 30});
  request(reader, hc::request::RequestSleepManagerState{false});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::SleepManagerState{false, 30}); }));

  // A glove that is away answers nothing: the left's answer, asked after, comes alone.
  step(runner, R"({"action": "disconnect", "hand": "right"})");
  // The right hand's SleepManagerState of 30 and its module state were received earlier in this
  // test, so without this the final loop would find them and fail.
  reader.forget();
  request(reader, hc::request::RequestSleepManagerState{false});
  request(reader, hc::request::RequestQuorixState{false});
  request(reader, hc::request::RequestSleepManagerState{true});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::SleepManagerState{true, 60}); }));
  for (const auto& p : reader.seen()) {
    EXPECT_FALSE(is(p, hc::SleepManagerState{false, 30}) || is(p, hc::QuorixState{false, false})) << p.index();
  }
}

// Built on the first-generation fixture for its request and is helpers; the product id is
// replaced.
class SheetSensorDongle : public FirstGenerationDongle {
 protected:
  SimulatorConfig sheet_sensor() {
    SimulatorConfig c = config();
    c.pid = 0x5B24;
    return c;
  }
};

TEST_F(SheetSensorDongle, StreamsOnlyTheSensorFramesItsStepsSetAndAGyroStepSendsOneWristPacket) {
  Simulator sim(sheet_sensor());
  sim.plug();
  Reader reader(sim.port_name());
  StepRunner runner{sim};
  step(runner, R"({"action": "sensors", "hand": "right", "sensors": [9, 8, 7, 6, 5, 4, 3, 2, 1, 0]})");
  const hc::RawFingerSensorValue20 sensors{{9, 0, 8, 0, 7, 0, 6, 0, 5, 0, 4, 0, 3, 0, 2, 0, 1, 0, 0, 0}};
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return is(p, hc::packet::FingerSensor20{false, sensors}); }));
  // Waiting for a connection state as well gives the loop below both of the permitted packet kinds
  // to look at.
  EXPECT_TRUE(reader.wait_for([&](const auto& p) { return std::holds_alternative<hc::DeviceConnection>(p); }));
  // This has to run before the gyro step, since the wrist packet that step sends would fail it.
  for (const auto& p : reader.seen()) {
    EXPECT_TRUE(std::holds_alternative<hc::packet::FingerSensor20>(p) || std::holds_alternative<hc::DeviceConnection>(p))
        << p.index();
  }
  step(runner, R"({"action": "gyro", "hand": "left"})");
  // Only the packet's kind and hand are checked, not the orientation it carries.
  EXPECT_TRUE(reader.wait_for([](const auto& p) {
    const auto* gyro = std::get_if<hc::packet::HandGyro>(&p);
    return gyro != nullptr && gyro->is_left;
  }));
}

TEST_F(SheetSensorDongle, ReportsOneTwoThroughoutAnswersSleepAndRecordsTheLedColour) {
  Simulator sim(sheet_sensor());
  sim.plug();
  Reader reader(sim.port_name());
  using hc::version::DeviceVersionSet;
  request(reader, hc::request::RequestDeviceVersion{});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, DeviceVersionSet{{1, 2}, {1, 2}, {1, 2}}); }));
  // No reply to the set request is awaited; asking for the state afterwards shows that it was
  // applied.
  request(reader, hc::request::SetSleepManagerState{true, 12});
  request(reader, hc::request::RequestSleepManagerState{true});
  EXPECT_TRUE(reader.wait_for([](const auto& p) { return is(p, hc::SleepManagerState{true, 12}); }));
  request(reader, hc::request::SetLedColor{false, 34, 170, 255});
  // The colour is read from the simulator itself and not from a reply, so the test polls until the
  // request has been handled.
  EXPECT_TRUE(eventually([&] { return sim.led_color(false) == std::array<std::uint8_t, 3>{34, 170, 255}; }));
}

// Second is also the fallback: 0xFF01 gets it just as 0x6B27 does. The fixtures above depend on
// the first two mappings to get the hands they test.
TEST(SimulatedDongleKinds, TheProductIdChoosesTheHandsATrackerKindIsTakenForTheSecondGeneration) {
  EXPECT_EQ(generation_of_pid(0x7B27), GloveGeneration::First);
  EXPECT_EQ(generation_of_pid(0x5B24), GloveGeneration::Sheet);
  EXPECT_EQ(generation_of_pid(0x6B27), GloveGeneration::Second);
  EXPECT_EQ(generation_of_pid(0xFF01), GloveGeneration::Second);
}

}  // namespace
}  // namespace tessaron::tools::dongle_sim
