// The watcher, the serial link and the simulated dongle together over a pseudo-terminal.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/eventually.hpp"

#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/port_watcher/port_watcher.hpp"
#include "simulator.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::serial_device::port_watcher {
namespace {

using test_support::eventually;

namespace hc = device::shared::handheld_controller;
using communicator::SerialDeviceKind;
using tools::dongle_sim::Fault;
using tools::dongle_sim::Simulator;
using tools::dongle_sim::SimulatorConfig;

// Stands in for the device manager: one serial link per set-up dongle, which sends the
// version request first as the device set-up does.
class RecordingHost final : public PortWatcherHost {
 public:
  std::optional<communicator::PortFilter> installer_target() override { return std::nullopt; }
  void setup_device(communicator::SerialDevice device, const std::string& serial, SerialDeviceKind kind) override {
    std::lock_guard lock(mutex_);
    auto link = std::make_unique<hc::handler::serial::SerialHandler>(std::move(device));
    link->push_request(hc::request::RequestDeviceVersion{});
    link->flush_requests();
    links_[serial] = std::move(link);
    setups_.emplace_back(serial, kind);
  }
  void select_device_if_none(const std::string& serial, SerialDeviceKind) override {
    std::lock_guard lock(mutex_);
    if (!selected_) selected_ = serial;
  }
  void remove_dead_devices() override {
    std::lock_guard lock(mutex_);
    std::erase_if(links_, [&](auto& entry) {
      if (entry.second->is_alive()) return false;
      removed_.push_back(entry.first);
      return true;
    });
  }

  std::size_t setups() { std::lock_guard lock(mutex_); return setups_.size(); }
  std::size_t removed() { std::lock_guard lock(mutex_); return removed_.size(); }
  std::optional<std::string> selected() { std::lock_guard lock(mutex_); return selected_; }
  // Drains the link's packets, as the device task does.
  std::vector<hc::HandheldControllerPacket> take_packets(const std::string& serial) {
    std::lock_guard lock(mutex_);
    auto found = links_.find(serial);
    if (found == links_.end()) return {};
    return found->second->receive_packets();
  }
  void send(const std::string& serial, hc::HandheldControllerRequest request) {
    std::lock_guard lock(mutex_);
    links_.at(serial)->push_request(std::move(request));
    links_.at(serial)->flush_requests();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<hc::HandheldControllerHandler>> links_;
  std::vector<std::pair<std::string, SerialDeviceKind>> setups_;
  std::vector<std::string> removed_;
  std::optional<std::string> selected_;
};

// Whether got is expected with some entries left out, in the same order.
bool is_in_order(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
  auto next = expected.begin();
  for (const auto& message : got) {
    next = std::find(next, expected.end(), message);
    if (next == expected.end()) return false;
    ++next;
  }
  return true;
}

class PortWatcherWithSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    dir_ = std::filesystem::temp_directory_path() / ("tessaron-watch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ports_file_ = (dir_ / "ports.json").string();
    ::setenv("TESSARON_SIMULATED_PORTS", ports_file_.c_str(), 1);
    prelude::start_runtime();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  SimulatorConfig config(std::chrono::milliseconds stream = std::chrono::milliseconds(0)) {
    SimulatorConfig c;
    c.ports_file = ports_file_;
    c.record_file = (dir_ / "record.jsonl").string();
    c.stream_period = stream;
    return c;
  }
  void start_watcher() { prelude::spawn(watch_serial_ports(host_)); }

  // Debug packets (numbered dongle logs) received so far, in order.
  std::vector<std::string> logs_received(std::vector<std::string>& into) {
    for (auto& p : host_->take_packets("SIM-DONGLE-1")) {
      if (auto* d = std::get_if<hc::packet::Debug>(&p)) into.push_back(d->message);
    }
    return into;
  }

  std::filesystem::path dir_;
  std::string ports_file_;
  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
};

TEST_F(PortWatcherWithSimulator, FindsTheDongleAndTheVersionRequestIsTheFirstFrameSent) {
  test_support::LogCapture log;
  Simulator sim(config());
  sim.plug();
  start_watcher();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 1; }));
  EXPECT_TRUE(eventually([&] { return host_->selected() == "SIM-DONGLE-1"; }));
  ASSERT_TRUE(eventually([&] { return !sim.received().empty(); }));
  EXPECT_EQ(sim.received().front().name, "RequestDeviceVersion");

  std::vector<hc::HandheldControllerPacket> packets;
  ASSERT_TRUE(eventually([&] {
    auto more = host_->take_packets("SIM-DONGLE-1");
    packets.insert(packets.end(), more.begin(), more.end());
    return !packets.empty();
  }));
  EXPECT_EQ(packets.front(), hc::HandheldControllerPacket(hc::DeviceVersionSet{{1, 0}, {2, 3}, {2, 3}}));
  const std::string text = log.text();
  EXPECT_NE(text.find("Port added: Fennick2Dongle (SIM-DONGLE-1, " + sim.port_name() + ")"), std::string::npos);
  EXPECT_NE(text.find("Create serial_device port (" + sim.port_name() + ")"), std::string::npos);
}

TEST_F(PortWatcherWithSimulator, PacketsArriveInOrderUnderEveryFault) {
  struct Case { Fault fault; std::string logged; };
  const Case cases[] = {
      {Fault::BadCrc, "CRC Error : check num is"},
      {Fault::EmptyFrame, "Caused by:"},
      {Fault::OversizedFrame, "The length of cobs data exceeded"},
      {Fault::SplitFrame, ""},
      {Fault::ManyFramesInOneWrite, ""},
      {Fault::LongRunWithoutDelimiter, ""},
  };
  Simulator sim(config());
  sim.plug();
  start_watcher();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 1; }));
  std::uint8_t sequence = 0;
  for (const auto& c : cases) {
    test_support::LogCapture log;
    std::vector<tools::dongle_sim::Payload> payloads;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i, ++sequence) {
      payloads.push_back({0x06, 0x01, sequence});
      expected.push_back("Log from dongle: TemporaryLog (" + std::to_string(sequence) + ")");
    }
    sim.send_with_fault(payloads, c.fault);
    // A read of more than 512 bytes is thrown away whole, which a heavily loaded machine can
    // cause by reading late; so what arrives must be in order and without repeats, and
    // nearly all of it.
    std::vector<std::string> got;
    eventually([&] { return logs_received(got).size() >= expected.size(); });
    EXPECT_TRUE(is_in_order(got, expected)) << static_cast<int>(c.fault);
    EXPECT_GE(got.size(), expected.size() * 3 / 4) << static_cast<int>(c.fault);
    if (!c.logged.empty()) {
      EXPECT_TRUE(eventually([&] { return test_support::count_text(log.text(), c.logged) > 0; }))
          << c.logged << "\n" << log.text();
      EXPECT_NE(log.text().find("WARN  tessaron::serial_device::communicator]"), std::string::npos);
    }
  }
}

TEST_F(PortWatcherWithSimulator, UnplugTearsTheLinkDownAndReplugIsPickedUp) {
  test_support::LogCapture log;
  Simulator sim(config());
  sim.plug();
  start_watcher();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 1; }));
  // Unplugging closes the terminal with whatever the simulator has not read yet, so the
  // first link's request must be in before it.
  ASSERT_TRUE(eventually([&] { return sim.received().size() == 1; }));
  const std::string first_port = sim.port_name();
  sim.unplug();
  ASSERT_TRUE(eventually([&] { return host_->removed() == 1; }));
  // Once the watcher has listed the port as gone, a re-plug is new to it.
  ASSERT_TRUE(eventually([&] { return log.text().find("Port removed: " + first_port) != std::string::npos; }));
  EXPECT_NE(log.text().find("Break serial device thread (Os"), std::string::npos);

  sim.plug();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 2; }));
  ASSERT_TRUE(eventually([&] { return sim.received().size() == 2; })) << log.text();
  EXPECT_EQ(sim.received().back().name, "RequestDeviceVersion");
  EXPECT_EQ(host_->removed(), 1u);
}

TEST_F(PortWatcherWithSimulator, StreamsBothHandsAndAnswersAndRecordsRequests) {
  Simulator sim(config(std::chrono::milliseconds(10)));
  sim.plug();
  start_watcher();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 1; }));
  host_->send("SIM-DONGLE-1", hc::request::SetSleepManagerState{false, 30});
  host_->send("SIM-DONGLE-1", hc::request::SetChannel{11});
  host_->send("SIM-DONGLE-1", hc::request::BodyHaptics{true, {5, 0, 100, 0, 10}});

  // A read of more than 512 bytes is thrown away whole (a loaded machine lets the stream pile
  // up), so the queries are repeated until their answers are in.
  std::set<std::pair<std::size_t, bool>> seen;  // (tag, is_left)
  bool sleep_reply = false;
  bool channel_changed = false;
  int round = 0;
  ASSERT_TRUE(eventually([&] {
    if (round++ % 20 == 0) {
      host_->send("SIM-DONGLE-1", hc::request::Ping{static_cast<std::uint8_t>(round % 200)});
      host_->send("SIM-DONGLE-1", hc::request::RequestSleepManagerState{false});
    }
    for (auto& p : host_->take_packets("SIM-DONGLE-1")) {
      std::visit([&](const auto& v) {
        if constexpr (requires { v.is_left; }) seen.insert({p.index(), v.is_left});
      }, p);
      if (auto* s = std::get_if<hc::SleepManagerState>(&p)) sleep_reply = *s == hc::SleepManagerState{false, 30};
      if (auto* c = std::get_if<hc::DeviceConnection>(&p)) channel_changed = c->channel == 11;
    }
    return seen.size() >= 9 && sleep_reply && channel_changed;
  }, std::chrono::milliseconds(8000))) << "seen " << seen.size() << " sleep " << sleep_reply << " channel " << channel_changed;
  for (bool left : {true, false}) {
    EXPECT_TRUE(seen.count({1, left}));  // finger sensor
    EXPECT_TRUE(seen.count({3, left}));  // add-on module input
    EXPECT_TRUE(seen.count({4, left}));  // wrist orientation
    EXPECT_TRUE(seen.count({8, left}));  // ping reply
  }
  EXPECT_EQ(sim.channel(), 11);

  std::ifstream record(dir_ / "record.jsonl");
  std::stringstream text;
  text << record.rdbuf();
  EXPECT_NE(text.str().find(R"({"request":"BodyHaptics","bytes":[15,5,0,100,0,10]})"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(R"({"request":"SetChannel","bytes":[13,11]})"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::serial_device::port_watcher
