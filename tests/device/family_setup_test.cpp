/*
 * Checks what happens when a serial port with a dongle is set up: which device is made, listed and
 * started, and what is logged. Most tests plug a recording link through the fixture, whose spawn
 * callback just counts tasks, so the results can be inspected without concurrency. The link shares
 * its record with the test, which can thus see requests and destruction after ownership has passed
 * to the set-up. The last test uses the real runtime to follow the tasks to their end.
 */
#include "device/family_setup.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "device/test_devices.hpp"
#include "prelude/runtime.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

using test_support::count_text;

// A link that records what is pushed to it, in order.
struct PushRecord {
  std::vector<hc::HandheldControllerRequest> pushed;
  // Set by the link's destructor, which makes it the sign that the port was released.
  bool dropped = false;
};
// The record is shared because the link itself is moved into the set-up and may be destroyed
// there; the test still reads the record afterwards.
class RecordingLink final : public hc::HandheldControllerHandler {
 public:
  explicit RecordingLink(std::shared_ptr<PushRecord> record) : record_(std::move(record)) {}
  ~RecordingLink() override { record_->dropped = true; }
  bool is_alive() override { return true; }
  std::vector<hc::HandheldControllerPacket> receive_packets() override { return {}; }
  void push_request(hc::HandheldControllerRequest request) override { record_->pushed.push_back(std::move(request)); }
  void flush_requests() override {}

 private:
  std::shared_ptr<PushRecord> record_;
};

class FamilySetUpTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  // Sets a port up with a link that records into the returned record.
  std::shared_ptr<PushRecord> plug(const std::string& serial, SerialDeviceKind kind) {
    auto record = std::make_shared<PushRecord>();
    // From here the link belongs to the set-up, which may keep it, hand it to a known device or
    // destroy it.
    setup_device(devices, std::make_unique<RecordingLink>(record), serial, kind, env);
    return record;
  }
  // The tests' devices spawn no task: nothing else touches the list while they look.
  DeviceList& list() { return *devices.lock(); }
  // The id must belong to a listed Fennick2 device: find_device gives null for an unknown id, and
  // std::get throws for another family.
  const Fennick2Device& glove(const std::string& id) { return std::get<Fennick2Device>(*find_device(list(), id)); }

  app::config::AppConfigStore store{app::config::AppConfig{}};
  int spawned = 0;
  // The awaitable is dropped unstarted, so no device code runs after the set-up returns. The store
  // and the counter are declared above because this initializer uses them.
  FamilySetUpEnvironment env{store, {}, [this](boost::asio::awaitable<void>) { ++spawned; }};
  prelude::MutexLocked<DeviceList> devices;
};

// A dongle family's device as set-up makes it: its log lines, its tasks, its first requests.
struct DongleFamily {
  SerialDeviceKind kind;
  // The device type the set-up must choose for the reported port kind.
  DeviceKind device_kind;
  std::string_view name;  // in the log lines
  std::string_view target;
  // Tag of the one event that must be waiting in the device's queue right after set-up.
  std::uint8_t persist_tag;
};

class DongleFamilySetUpTest : public FamilySetUpTest, public ::testing::WithParamInterface<DongleFamily> {};

// The last argument names each instance after its family, so a failure shows "Fennick" or
// "Fennick2" instead of an index. The names must be unique and hold only characters that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Families, DongleFamilySetUpTest,
    ::testing::Values(DongleFamily{SerialDeviceKind::FennickDongle, DeviceKind::Fennick, "Fennick",
                                   "tessaron::device::fennick",
                                   static_cast<std::uint8_t>(fennick::FennickEventTag::PersistConfig)},
                      DongleFamily{SerialDeviceKind::Fennick2Dongle, DeviceKind::Fennick2, "Fennick2",
                                   "tessaron::device::fennick2",
                                   static_cast<std::uint8_t>(fennick2::Fennick2EventTag::PersistConfig)}),
    [](const auto& info) { return std::string(info.param.name); });

// The set-up's estimators are empty here: a family's hands then stay at rest.
TEST_P(DongleFamilySetUpTest, ItsDongleBecomesARunningDeviceAndTheMainController) {
  const DongleFamily& family = GetParam();
  test_support::LogCapture log;
  auto link = plug("SN1", family.kind);
  ASSERT_EQ(list().devices.size(), 1u);
  const Device& device = *find_device(list(), "SN1");
  EXPECT_EQ(device_kind(device), family.device_kind);
  EXPECT_EQ(spawned, 2);  // ticker and device task
  EXPECT_EQ(list().main_handheld_controller_id, "SN1");
  ASSERT_FALSE(link->pushed.empty());
  // Only the first request is fixed; others may follow it.
  EXPECT_EQ(link->pushed.front(), hc::HandheldControllerRequest{hc::request::RequestDeviceVersion{}});
  // The device is a variant, so one generic lambda serves both families as long as each has
  // parts.events.
  std::visit(
      [&](const auto& glove) {
        auto events = glove.parts.events->lock();
        ASSERT_EQ(events->size(), 1u);
        EXPECT_EQ(events->front().tag, family.persist_tag);
      },
      device);
  const std::string text = log.text();
  const auto setup = text.find(fmt::format("INFO  {}] Setup {} | SN1\n", family.target, family.name));
  const auto run = text.find(fmt::format("INFO  {}] Run {} | SN1\n", family.target, family.name));
  ASSERT_NE(setup, std::string::npos) << text;
  ASSERT_NE(run, std::string::npos) << text;
  // Both are positions in the same captured text, so the smaller one was logged first.
  EXPECT_LT(setup, run);
  // The store holds no entry for SN1, hence the warning, which is logged under the family's
  // ::config target.
  const auto warning = fmt::format("WARN  {}::config] {} dongle config is not found | SN1\n", family.target, family.name);
  EXPECT_NE(text.find(warning), std::string::npos) << text;
}

// Whoever waits for "Run" finds the device listed: a request for it is not dropped.
TEST_F(FamilySetUpTest, RunIsLoggedOnceTheDeviceIsListedAndItsTasksAreStarted) {
  test_support::LogCapture log;
  std::vector<std::pair<bool, bool>> at_spawn;  // (listed, "Run" logged)
  // Replaces the counting callback with one that looks at the state at the moment of each spawn.
  // It locks the list itself, which would hang if the set-up spawned while holding a non-recursive
  // lock on it.
  env.spawn = [&](boost::asio::awaitable<void>) {
    at_spawn.emplace_back(find_device(*devices.lock(), "SN1") != nullptr,
                          log.text().find("Run Fennick2") != std::string::npos);
  };
  plug("SN1", SerialDeviceKind::Fennick2Dongle);
  // One pair for each of the two tasks: the device is already listed at both spawns, and "Run" is
  // not yet logged at either.
  EXPECT_EQ(at_spawn, (std::vector<std::pair<bool, bool>>{{true, false}, {true, false}}));
  EXPECT_NE(log.text().find("INFO  tessaron::device::fennick2] Run Fennick2 | SN1\n"), std::string::npos) << log.text();
}

TEST_F(FamilySetUpTest, TheStoredDongleConfigurationIsUsedWithoutAWarning) {
  // Entries are keyed by serial number, and this one must be in place before the plug, which reads
  // it.
  store.change([](app::config::AppConfig& c) { c.fennick2.dongle_configs["SN1"].name = "Mine"; });
  test_support::LogCapture log;
  plug("SN1", SerialDeviceKind::Fennick2Dongle);
  EXPECT_EQ(glove("SN1").parts.context->lock()->state.config.dongle.name, "Mine");
  EXPECT_EQ(log.text().find("dongle config is not found"), std::string::npos) << log.text();
}

TEST_F(FamilySetUpTest, ASecondDongleLeavesTheMainControllerAsItWas) {
  plug("SN1", SerialDeviceKind::Fennick2Dongle);
  plug("SN2", SerialDeviceKind::Fennick2Dongle);
  ASSERT_EQ(list().devices.size(), 2u);
  EXPECT_EQ(device_id(list().devices[1]), "SN2");
  EXPECT_EQ(list().main_handheld_controller_id, "SN1");
}

TEST_F(FamilySetUpTest, TheFirstDeviceOfAnEmptyListReplacesAStaleMainControllerId) {
  // An id with no device behind it must not block the new one. With a device already listed, as in
  // the test above, the id stays.
  list().main_handheld_controller_id = "GONE";
  plug("SN1", SerialDeviceKind::Fennick2Dongle);
  EXPECT_EQ(list().main_handheld_controller_id, "SN1");
}

TEST_F(FamilySetUpTest, AReplugOfAKnownIdOnlyGivesTheDeviceTheNewLink) {
  auto first = plug("SN1", SerialDeviceKind::Fennick2Dongle);
  // Kept to compare the pointer later: the same context object must survive, not an equal copy.
  const auto context = glove("SN1").parts.context;
  // Changed only in the running device and not in the store, so a set-up that loaded the
  // configuration again would lose this name.
  context->lock()->state.config.dongle.name = "Calibrated";
  // Starts after the first plug, so that plug's own "Setup" and "Run" lines are not counted below.
  test_support::LogCapture log;
  // The id decides, whatever kind of dongle the port reports.
  for (SerialDeviceKind kind : {SerialDeviceKind::Fennick2Dongle, SerialDeviceKind::FennickDongle}) {
    auto again = plug("SN1", kind);
    EXPECT_TRUE(first->dropped);
    EXPECT_TRUE(again->pushed.empty());  // no new version request: the device task carries on
    // The next round then checks that the link from this round is dropped in its turn.
    first = again;
  }
  ASSERT_EQ(list().devices.size(), 1u);
  EXPECT_EQ(glove("SN1").parts.context, context);
  EXPECT_EQ(context->lock()->state.config.dongle.name, "Calibrated");
  // Still the two tasks of the first plug; a replug starts none.
  EXPECT_EQ(spawned, 2);
  EXPECT_EQ(count_text(log.text(), "Setup "), 0u) << log.text();
  EXPECT_EQ(count_text(log.text(), "Run "), 0u);
}

TEST_F(FamilySetUpTest, AKindWithoutAFamilyReleasesItsPortAndMakesNoDevice) {
  test_support::LogCapture log;
  for (SerialDeviceKind kind :
       {SerialDeviceKind::VerlaneDongle, SerialDeviceKind::Fennick2Left, SerialDeviceKind::OrbiskDongle}) {
    auto link = plug("SN1", kind);
    // The link is already destroyed when the set-up returns, so the port is free again.
    EXPECT_TRUE(link->dropped) << static_cast<int>(kind);
    EXPECT_TRUE(link->pushed.empty());
  }
  EXPECT_TRUE(list().devices.empty());
  EXPECT_FALSE(list().main_handheld_controller_id);
  EXPECT_EQ(spawned, 0);
  EXPECT_EQ(log.text(), "");
}

TEST(FamilySetUpOnTheRuntime, TheDevicesTasksEndOnceItIsRemovedAndLetGoOfItsParts) {
  test_support::install_logger_once();
  prelude::start_runtime();
  app::config::AppConfigStore store{app::config::AppConfig{}};
  FamilySetUpEnvironment env{store, {}, [](boost::asio::awaitable<void> task) { prelude::spawn(std::move(task)); }};
  prelude::MutexLocked<DeviceList> devices;
  auto probe = std::make_shared<testing::LinkProbe>();
  setup_device(devices, std::make_unique<testing::ProbedLink>(probe), "SN1", SerialDeviceKind::Fennick2Dongle, env);
  // A copy of the parts, not a reference. It keeps them alive after the device is removed and adds
  // one owner to each shared pointer, which the counts below rely on.
  const auto parts = std::get<Fennick2Device>(devices.lock()->devices.front()).parts;
  // The device task flushes the version request on its first cycle.
  ASSERT_TRUE(test_support::eventually([&] { return probe->flushes > 0; }));
  // This copy and the listed device make two owners; any more are the running tasks.
  EXPECT_GT(parts.context.use_count(), 2);

  probe->alive = false;
  EXPECT_EQ(remove_dead_devices(*devices.lock()), std::vector<std::string>{"SN1"});
  // Removal drops the list's share at once, but the tasks let go only when they end, so the counts
  // are polled. One owner left means just the copy above.
  EXPECT_TRUE(test_support::eventually([&] { return parts.context.use_count() == 1 && parts.link.use_count() == 1; }))
      << parts.context.use_count() << " " << parts.link.use_count();
  EXPECT_EQ(parts.events.use_count(), 1);
}

}  // namespace
}  // namespace tessaron::device
