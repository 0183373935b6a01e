// The watcher, the serial link and the simulated dongle together over a pseudo-terminal.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "support/eventually.hpp"

#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/port_watcher/port_watcher.hpp"
#include "simulator.hpp"
#include "blocking_pool_threads.hpp"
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
  std::optional<communicator::PortFilter> installer_target() override {
    std::lock_guard lock(mutex_);
    return installer_target_;
  }
  // The version request is pushed and flushed before the link enters the map, and the lock is held
  // throughout, so send() cannot put another request ahead of it. A serial that is set up again
  // replaces its old link, while setups_ gets a further entry: setups() counts calls, not live
  // links.
  void setup_device(communicator::SerialDevice device, const std::string& serial, SerialDeviceKind kind) override {
    std::lock_guard lock(mutex_);
    auto link = std::make_unique<hc::handler::serial::SerialHandler>(std::move(device));
    link->push_request(hc::request::RequestDeviceVersion{});
    link->flush_requests();
    links_[serial] = std::move(link);
    setups_.emplace_back(serial, kind);
  }
  // The first serial offered stays selected. Later offers change nothing, and removing the device
  // does not clear the selection.
  void select_device_if_none(const std::string& serial, SerialDeviceKind) override {
    std::lock_guard lock(mutex_);
    if (!selected_) selected_ = serial;
  }
  // Hands over the collected serials and leaves the list empty, so one return_port() is reported
  // to a single tick.
  std::vector<std::string> returned_ports() override {
    std::lock_guard lock(mutex_);
    return std::exchange(returned_, {});
  }
  void return_port(const std::string& serial) {
    std::lock_guard lock(mutex_);
    returned_.push_back(serial);
  }
  // Drops the dead links from the map and returns the serials dropped by this call. removed_ keeps
  // the total over all calls, which is what removed() counts. The predicate also collects the
  // names, which works because erase_if asks it once per entry.
  std::vector<std::string> remove_dead_devices() override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> removed;
    std::erase_if(links_, [&](auto& entry) {
      if (entry.second->is_alive()) return false;
      removed.push_back(entry.first);
      return true;
    });
    removed_.insert(removed_.end(), removed.begin(), removed.end());
    return removed;
  }

  void set_installer_target(std::optional<communicator::PortFilter> target) {
    std::lock_guard lock(mutex_);
    installer_target_ = std::move(target);
  }
  std::size_t setups() { std::lock_guard lock(mutex_); return setups_.size(); }
  std::vector<std::pair<std::string, SerialDeviceKind>> setup_list() { std::lock_guard lock(mutex_); return setups_; }
  // False for a serial without a link as well as for a link that has died, so a test that needs to
  // tell them apart must also look at removed().
  bool is_alive(const std::string& serial) {
    std::lock_guard lock(mutex_);
    auto found = links_.find(serial);
    return found != links_.end() && found->second->is_alive();
  }
  std::size_t removed() { std::lock_guard lock(mutex_); return removed_.size(); }
  std::optional<std::string> selected() { std::lock_guard lock(mutex_); return selected_; }
  // Drains the link's packets, as the device task does.
  std::vector<hc::HandheldControllerPacket> take_packets(const std::string& serial) {
    std::lock_guard lock(mutex_);
    auto found = links_.find(serial);
    // A serial without a link gives an empty list, so tests can poll before the set-up or after a
    // removal.
    if (found == links_.end()) return {};
    return found->second->receive_packets();
  }
  // Needs a link for the serial: at() throws if there is none, so a test waits for the set-up
  // first.
  void send(const std::string& serial, hc::HandheldControllerRequest request) {
    std::lock_guard lock(mutex_);
    links_.at(serial)->push_request(std::move(request));
    links_.at(serial)->flush_requests();
  }

 private:
  // Guards all the fields below. The watcher calls the host from the runtime while the test's own
  // thread reads and changes the same state.
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<hc::HandheldControllerHandler>> links_;
  std::vector<std::pair<std::string, SerialDeviceKind>> setups_;
  std::vector<std::string> removed_;
  std::optional<std::string> selected_;
  std::optional<communicator::PortFilter> installer_target_;
  std::vector<std::string> returned_;
};

// Whether got is expected with some entries left out, in the same order.
bool is_in_order(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
  // The search goes on behind the last match and does not turn back, so repeats and swaps fail
  // while gaps pass. With 1, 2, 3 expected, 1, 3 is accepted; 3, 1 and 1, 1 are not, because
  // nothing equal is left after the first match.
  auto next = expected.begin();
  for (const auto& message : got) {
    next = std::find(next, expected.end(), message);
    if (next == expected.end()) return false;
    ++next;
  }
  return true;
}

// Gives each test a fresh host and an empty directory for the ports file and the record. The
// runtime and the logger are shared by the whole process, so SetUp asks for them each time.
class PortWatcherWithSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    // The process id keeps test programs that run at the same time out of each other's directory.
    // Tests within one process use the same path in turn, as TearDown removes it.
    dir_ = std::filesystem::temp_directory_path() / ("tessaron-watch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // One path serves both sides: it is exported through the environment here, and the file is
    // filled by a simulator built from config() or by list().
    ports_file_ = (dir_ / "ports.json").string();
    ::setenv("TESSARON_SIMULATED_PORTS", ports_file_.c_str(), 1);
    prelude::start_runtime();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Tests that need a steady flow of packets pass a period, 10 ms in this file. The others leave
  // it at zero.
  SimulatorConfig config(std::chrono::milliseconds stream = std::chrono::milliseconds(0)) {
    SimulatorConfig c;
    c.ports_file = ports_file_;
    c.record_file = (dir_ / "record.jsonl").string();
    c.stream_period = stream;
    return c;
  }
  // Returns at once while the watcher goes on in the runtime, so what it does has to be awaited
  // with eventually.
  void start_watcher() { prelude::spawn(watch_serial_ports(host_)); }

  // Debug packets (numbered dongle logs) received so far, in order.
  std::vector<std::string> logs_received(std::vector<std::string>& into) {
    // take_packets empties the link, so messages are added to the caller's vector and survive from
    // one poll to the next. Packets of other kinds are dropped here.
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
  // Selection is a separate call to the host, so seeing the set-up does not mean that it has
  // happened yet.
  EXPECT_TRUE(eventually([&] { return host_->selected() == "SIM-DONGLE-1"; }));
  ASSERT_TRUE(eventually([&] { return !sim.received().empty(); }));
  EXPECT_EQ(sim.received().front().name, "RequestDeviceVersion");

  // Collected over several polls, since each take_packets drains the link. The first entry must be
  // the answer to the version request, which shows that the request was understood and not merely
  // sent.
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
  // The text is what the fault must leave in the log. An empty text marks a fault that only
  // changes how the bytes are cut up, for which no warning is demanded.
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
  // Runs on through the cases: the first uses 0 to 19, the second 20 to 39, the sixth 100 to 119.
  // All the messages differ, so a late one from an earlier case cannot pass for one of this case,
  // and the number fits its byte.
  std::uint8_t sequence = 0;
  bool previous_case_discarded = false;
  for (const auto& c : cases) {
    // A new capture for each case, so that a warning from one fault does not count for the next.
    test_support::LogCapture log;
    std::vector<tools::dongle_sim::Payload> payloads;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i, ++sequence) {
      payloads.push_back({0x06, 0x01, sequence});
      expected.push_back("Log from dongle: TemporaryLog (" + std::to_string(sequence) + ")");
    }
    sim.send_with_fault(payloads, c.fault);
    // What arrives is in order and without repeats. The only loss allowed is a read of more
    // than 512 bytes, which is thrown away whole with its warning: a loaded machine that
    // reads late can gather that much from the long faults. Such a read can also leave the
    // start of a frame behind that spoils the first frame of the next case.
    std::vector<std::string> got;
    // The result of the wait is left unused on purpose: running out of time with fewer messages
    // may be allowed, and that is decided below.
    eventually([&] { return logs_received(got).size() >= expected.size(); });
    // Order and repeats are checked whether or not something was lost, since is_in_order accepts
    // gaps.
    EXPECT_TRUE(is_in_order(got, expected)) << static_cast<int>(c.fault);
    const bool discarded = test_support::count_text(log.text(), "communicator] The length of data exceeded") > 0;
    if (got.size() < expected.size()) {
      EXPECT_TRUE(discarded || previous_case_discarded)
          << static_cast<int>(c.fault) << ": " << got.size() << " of " << expected.size() << "\n" << log.text();
    }
    previous_case_discarded = discarded;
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
  // Kept before the unplug because the log line awaited below names the port that went, and the
  // later plug may bring another name.
  const std::string first_port = sim.port_name();
  sim.unplug();
  ASSERT_TRUE(eventually([&] { return host_->removed() == 1; }));
  // Once the watcher has listed the port as gone, a re-plug is new to it.
  ASSERT_TRUE(eventually([&] { return log.text().find("Port removed: " + first_port) != std::string::npos; }));
  EXPECT_NE(log.text().find("Break serial device thread (Os"), std::string::npos);

  sim.plug();
  ASSERT_TRUE(eventually([&] { return host_->setups() == 2; }));
  // The simulator's list of received frames carries on over the re-plug, so the second link's
  // request is entry two, not a new entry one.
  ASSERT_TRUE(eventually([&] { return sim.received().size() == 2; })) << log.text();
  EXPECT_EQ(sim.received().back().name, "RequestDeviceVersion");
  // The second link must still stand: the one removal counted is that of the first.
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
    // Queries go out on the first poll and every twentieth after it. round has already been raised
    // when the ping is built, so the pings carry 1, 21, 41 up to 181 and then 1 again; the
    // remainder keeps the number within a byte.
    if (round++ % 20 == 0) {
      host_->send("SIM-DONGLE-1", hc::request::Ping{static_cast<std::uint8_t>(round % 200)});
      host_->send("SIM-DONGLE-1", hc::request::RequestSleepManagerState{false});
    }
    for (auto& p : host_->take_packets("SIM-DONGLE-1")) {
      // The requires check lets one visitor take every packet type: those without is_left are
      // passed over at compile time.
      std::visit([&](const auto& v) {
        if constexpr (requires { v.is_left; }) seen.insert({p.index(), v.is_left});
      }, p);
      // Both flags follow the latest packet of their kind, so an answer from before the setting
      // took effect is corrected by a later one.
      if (auto* s = std::get_if<hc::SleepManagerState>(&p)) sleep_reply = *s == hc::SleepManagerState{false, 30};
      if (auto* c = std::get_if<hc::DeviceConnection>(&p)) channel_changed = c->channel == 11;
    }
    // The four indexes checked below make eight pairs with both hands, so nine needs at least one
    // pair of some other packet that names a hand.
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
  // In the record a leading byte comes before the request's values: channel 11 follows 13, and the
  // five haptics values follow 15. The true in BodyHaptics has no byte of its own there.
  EXPECT_NE(text.str().find(R"({"request":"BodyHaptics","bytes":[15,5,0,100,0,10]})"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(R"({"request":"SetChannel","bytes":[13,11]})"), std::string::npos);
}

// Takes pointers to objects of the caller, which must outlive the coroutine; tick() sees to that
// by waiting. The promise is set last, so the host and the known list are settled when the waiting
// thread goes on.
boost::asio::awaitable<void> run_tick(PortWatcherHost* host, std::vector<communicator::SerialPortEntry>* known,
                                      std::promise<void>* done) {
  co_await watch_serial_ports_tick(*host, *known);
  done->set_value();
}

// Single ticks over a ports file the test writes itself, with simulated dongles that only
// provide their terminals.
class PortWatcherTicks : public PortWatcherWithSimulator {
 protected:
  struct Listed {
    std::string port_name;
    std::uint16_t pid;
    std::string serial;
  };

  // The simulator gets no ports file, so plugging it does not touch the listing and list() alone
  // decides what a tick sees. It is returned already plugged, with port_name() ready for use in a
  // listing.
  std::unique_ptr<Simulator> dongle(const std::string& serial, std::uint16_t pid,
                                    std::chrono::milliseconds stream = std::chrono::milliseconds(0)) {
    SimulatorConfig c = config(stream);
    c.ports_file.clear();
    c.serial_number = serial;
    c.pid = pid;
    auto sim = std::make_unique<Simulator>(c);
    sim->plug();
    return sim;
  }
  // Replaces the whole listing, and keeps the order given, on which set-up order and selection
  // depend. An empty vector writes an empty array.
  void list(const std::vector<Listed>& ports) {
    std::string text = "[";
    for (const auto& p : ports) {
      if (text.size() > 1) text += ",";
      text += fmt::format(R"({{"port_name":"{}","vid":4292,"pid":{},"serial":"{}"}})", p.port_name, p.pid, p.serial);
    }
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the rename. The rename then swaps it in as a whole, and a reader cannot meet a
    // half-written listing.
    std::ofstream(ports_file_ + ".tmp") << text << "]";
    std::filesystem::rename(ports_file_ + ".tmp", ports_file_);
  }
  // Runs exactly one pass and blocks until it is over. These tests do not start the endless
  // watcher, so between ticks nothing else touches known_ and it needs no lock.
  void tick() {
    std::promise<void> done;
    prelude::spawn(run_tick(host_.get(), &known_, &done));
    done.get_future().wait();
  }
  std::vector<std::string> known_serials() const {
    std::vector<std::string> serials;
    for (const auto& k : known_) serials.push_back(k.serial_number);
    return serials;
  }

  // The pid in a listing decides the kind a port is taken for: 0x6B27 is set up as Fennick2Dongle
  // and 0x7B27 as FennickDongle.
  static constexpr std::uint16_t kFennick2Dongle = 0x6B27, kFennick2Left = 0x6B28, kFennickDongle = 0x7B27;
  // The watcher's memory between ticks, kept here so that tests can look at it. A listed port that
  // is missing from it is treated as new by the next tick.
  std::vector<communicator::SerialPortEntry> known_;
};

TEST_F(PortWatcherTicks, AHandUnitPortBesideItsDongleIsIgnored) {
  test_support::LogCapture log;
  auto sim = dongle("SIM-DONGLE-1", kFennick2Dongle);
  const std::string hand_port = (dir_ / "hand-unit").string();  // opening it would fail
  list({{hand_port, kFennick2Left, "SIM-LEFT-1"}, {sim->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  EXPECT_EQ(host_->setup_list(), (std::vector<std::pair<std::string, SerialDeviceKind>>{
                                     {"SIM-DONGLE-1", SerialDeviceKind::Fennick2Dongle}}));
  EXPECT_EQ(known_serials(), std::vector<std::string>{"SIM-DONGLE-1"});
  const std::string text = log.text();
  EXPECT_EQ(test_support::count_text(text, "Port added: "), 1u) << text;
  // A failed opening is logged with its path, so the missing path shows that the port was passed
  // over and not tried in vain.
  EXPECT_EQ(text.find(hand_port), std::string::npos) << text;
  // The dongle is known by now, so a tick over an unchanged listing must not set it up again.
  tick();
  EXPECT_EQ(host_->setups(), 1u);
}

TEST_F(PortWatcherTicks, TwoFamiliesInOneTickAreSetUpInListingOrderAndTheFirstSelected) {
  auto fennick = dongle("SIM-FENNICK-1", kFennickDongle);
  auto fennick2 = dongle("SIM-DONGLE-1", kFennick2Dongle);
  list({{fennick->port_name(), kFennickDongle, "SIM-FENNICK-1"}, {fennick2->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  EXPECT_EQ(host_->setup_list(), (std::vector<std::pair<std::string, SerialDeviceKind>>{
                                     {"SIM-FENNICK-1", SerialDeviceKind::FennickDongle},
                                     {"SIM-DONGLE-1", SerialDeviceKind::Fennick2Dongle}}));
  EXPECT_EQ(host_->selected(), "SIM-FENNICK-1");
}

TEST_F(PortWatcherTicks, AnInstallerTargetWithoutIdKeepsEveryPortOfItsKindOut) {
  test_support::LogCapture log;
  auto fennick = dongle("SIM-FENNICK-1", kFennickDongle);
  auto fennick2 = dongle("SIM-DONGLE-1", kFennick2Dongle);
  // The blocked dongle is listed first: if it were let through, it would be set up first and
  // selected, and the checks below would fail.
  list({{fennick2->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}, {fennick->port_name(), kFennickDongle, "SIM-FENNICK-1"}});
  host_->set_installer_target(communicator::PortFilter{SerialDeviceKind::Fennick2Dongle, std::nullopt});
  tick();
  // The second tick shows that the target keeps the port out for as long as it is set, not just
  // once.
  tick();
  EXPECT_EQ(host_->setup_list(), (std::vector<std::pair<std::string, SerialDeviceKind>>{
                                     {"SIM-FENNICK-1", SerialDeviceKind::FennickDongle}}));
  EXPECT_EQ(log.text().find("Port added: Fennick2Dongle"), std::string::npos);

  host_->set_installer_target(std::nullopt);
  // The port was kept out of the known list, so it counts as new as soon as the target is cleared.
  // The selection made earlier stays.
  tick();
  EXPECT_EQ(host_->setups(), 2u);
  EXPECT_EQ(host_->setup_list().back().first, "SIM-DONGLE-1");
  EXPECT_EQ(host_->selected(), "SIM-FENNICK-1");
}

TEST_F(PortWatcherTicks, TheDongleBeingFlashedIsRemovedAndAddedAgainWithANewLink) {
  test_support::LogCapture log;
  auto sim = dongle("SIM-DONGLE-1", kFennick2Dongle);
  list({{sim->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  ASSERT_TRUE(eventually([&] { return sim->received().size() == 1; }));

  host_->set_installer_target(communicator::PortFilter{SerialDeviceKind::Fennick2Dongle, "SIM-DONGLE-1"});
  // The port is still listed and its link is alive; the installer target alone makes the watcher
  // drop it from the known list, with one removal line and no new set-up.
  tick();
  EXPECT_TRUE(known_.empty());
  EXPECT_EQ(test_support::count_text(log.text(), "Port removed: " + sim->port_name()), 1u);
  EXPECT_EQ(host_->setups(), 1u);
  // Another dongle's id leaves this one listed.
  host_->set_installer_target(communicator::PortFilter{SerialDeviceKind::Fennick2Dongle, "SIM-DONGLE-2"});
  // The filter now names another id, so this dongle, forgotten in the tick before, is added as a
  // new one.
  tick();
  EXPECT_EQ(host_->setups(), 2u);
  EXPECT_EQ(test_support::count_text(log.text(), "Port added: Fennick2Dongle (SIM-DONGLE-1"), 2u);
  EXPECT_TRUE(eventually([&] { return sim->received().size() == 2; }));
  EXPECT_EQ(sim->received().back().name, "RequestDeviceVersion");
}

TEST_F(PortWatcherTicks, APortGivenBackUnseenIsOpenedAgainInTheSameTick) {
  test_support::LogCapture log;
  auto sim = dongle("SIM-DONGLE-1", kFennick2Dongle);
  list({{sim->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  ASSERT_TRUE(eventually([&] { return sim->received().size() == 1; }));
  // The installer borrowed the port and gave it back between two ticks: the watcher never saw
  // it go, yet it opens it anew and the device gets a new link.
  host_->return_port("SIM-DONGLE-1");
  tick();
  EXPECT_EQ(host_->setups(), 2u);
  // One entry, not two: the old one has to go before the port is added again.
  EXPECT_EQ(known_serials(), std::vector<std::string>{"SIM-DONGLE-1"});
  EXPECT_EQ(test_support::count_text(log.text(), "Port added: Fennick2Dongle (SIM-DONGLE-1"), 2u);
  EXPECT_TRUE(eventually([&] { return sim->received().size() == 2; }));
  // The return was used up by the tick before, so this one must leave the new link alone.
  tick();
  EXPECT_EQ(host_->setups(), 2u);
}

TEST_F(PortWatcherTicks, AReplugBetweenTwoTicksRemovesTheDeadLinkAndTheNextTickOpensThePortAgain) {
  test_support::LogCapture log;
  auto sim = dongle("SIM-DONGLE-1", kFennick2Dongle);
  list({{sim->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  ASSERT_EQ(host_->setups(), 1u);
  ASSERT_TRUE(eventually([&] { return sim->received().size() == 1; }));  // in before the unplug
  sim->unplug();
  sim->plug();
  // Listed again because the new plug may have another port name. To the tick it looks as if the
  // dongle had been there all along.
  list({{sim->port_name(), kFennick2Dongle, "SIM-DONGLE-1"}});
  // The tick removes links that already report themselves dead, so the loss must have been noticed
  // by the link first; otherwise the tick could find it alive and do nothing.
  ASSERT_TRUE(eventually([&] { return !host_->is_alive("SIM-DONGLE-1"); }));
  // This tick removes without opening. The port is forgotten, so the next tick finds it new and
  // sets it up, which splits the recovery over two ticks.
  tick();
  EXPECT_EQ(host_->removed(), 1u);
  EXPECT_EQ(host_->setups(), 1u);
  EXPECT_TRUE(known_.empty());  // the removed device's port is forgotten, as removed
  EXPECT_EQ(test_support::count_text(log.text(), "Port removed: "), 1u);

  tick();
  EXPECT_EQ(host_->setups(), 2u);
  EXPECT_TRUE(host_->is_alive("SIM-DONGLE-1"));
  EXPECT_EQ(known_serials(), std::vector<std::string>{"SIM-DONGLE-1"});
  EXPECT_EQ(test_support::count_text(log.text(), "Create SerialDevice (path: "), 2u);
  ASSERT_TRUE(eventually([&] { return sim->received().size() == 2; })) << log.text();
  EXPECT_EQ(sim->received().back().name, "RequestDeviceVersion");
}

TEST_F(PortWatcherTicks, APortThatCouldNotBeOpenedIsTriedAgainOnALaterTick) {
  test_support::LogCapture log;
  auto sim = dongle("SIM-DONGLE-1", kFennick2Dongle);
  const std::filesystem::path late = dir_ / "late-port";  // not there yet: opening fails
  list({{late.string(), kFennick2Dongle, "SIM-DONGLE-1"}});
  tick();
  EXPECT_EQ(test_support::count_text(log.text(), "Failed to create serial_device port (" + late.string() + ")"), 1u)
      << log.text();
  EXPECT_EQ(host_->setups(), 0u);
  // A port that failed to open must not be remembered, or the later tick would take it for known
  // and not try again.
  EXPECT_TRUE(known_.empty());

  // Makes the listed path lead to the dongle's terminal, so the second attempt can succeed while
  // the ports file stays the same.
  std::filesystem::create_symlink(sim->port_name(), late);
  tick();
  EXPECT_EQ(host_->setups(), 1u);
  // Two, because the line is also written for the attempt that failed. The line checked next comes
  // with a successful opening and so appears once.
  EXPECT_EQ(test_support::count_text(log.text(), "Port added: Fennick2Dongle (SIM-DONGLE-1"), 2u);
  EXPECT_EQ(test_support::count_text(log.text(), "Create serial_device port (" + late.string() + ")"), 1u);
  ASSERT_TRUE(eventually([&] { return sim->received().size() == 1; })) << log.text();
}

// The readers wait for their ports on the task runtime: while four dongles stream, no thread
// of the blocking pool is ever seen held by a read.
TEST_F(PortWatcherTicks, FourStreamingDonglesHoldNoBlockingPoolThread) {
  // Taken before any dongle streams: the gathering needs every pool thread at the same moment and
  // would not return if a reader held one of them.
  const auto pool = test_support::blocking_pool_thread_ids();
  const auto pool_is_idle = [&] { return std::none_of(pool.begin(), pool.end(), test_support::is_held_by_a_read); };
  // Starts from a quiet pool, so that a held thread seen later comes from the streaming.
  ASSERT_TRUE(eventually(pool_is_idle));

  std::vector<std::unique_ptr<Simulator>> dongles;
  std::vector<Listed> listing;
  for (int i = 1; i <= 4; ++i) {
    const std::string serial = "SIM-DONGLE-" + std::to_string(i);
    dongles.push_back(dongle(serial, kFennick2Dongle, std::chrono::milliseconds(10)));
    listing.push_back({dongles.back()->port_name(), kFennick2Dongle, serial});
  }
  list(listing);
  tick();
  ASSERT_EQ(host_->setups(), 4u);

  std::map<std::string, std::size_t> packets;
  for (const auto& entry : listing) packets[entry.serial] = 0;
  // A thread held by a read stays so from one sample to the next; a job's own short read
  // caught once is not what this looks for.
  std::size_t samples = 0, busy_samples = 0;
  bool was_busy = false;
  const bool streamed = eventually([&] {
    ++samples;
    // Each sample asks the kernel about all pool threads, and one that is held makes the sample
    // busy.
    const bool busy = !pool_is_idle();
    // Counts a busy sample only if the one before was busy too: busy, busy, idle, busy gives one.
    if (busy && was_busy) ++busy_samples;
    was_busy = busy;
    for (const auto& entry : listing) packets[entry.serial] += host_->take_packets(entry.serial).size();
    // Sampling goes on until each of the four links has delivered 200 packets, so the pool is
    // watched while all of them are really being read.
    return std::all_of(packets.begin(), packets.end(), [](const auto& p) { return p.second >= 200; });
  }, std::chrono::milliseconds(8000));
  ASSERT_TRUE(streamed) << ::testing::PrintToString(packets);
  EXPECT_EQ(busy_samples, 0u) << "of " << samples << " samples";
}

}  // namespace
}  // namespace tessaron::serial_device::port_watcher
