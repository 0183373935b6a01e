/*
 * Runs the device task one cycle at a time on the test's own thread, with a fake link, a store in
 * memory and estimators that count their calls. A cycle takes in packets and queued events,
 * estimates the hands that received frames, sends one batch of requests, writes what was asked to
 * be persisted and applies pending reloads. Changes are made in the context first and reach the
 * store through a persist event. The shared section is treated apart from a device's own entries,
 * because several devices work on the same one.
 */
#include "device/fennick2/device_task.hpp"

#include <gtest/gtest.h>

#include "device/fennick2/config/config.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2 {
namespace {

using namespace std::chrono_literals;
using testing::FakeLink;
using testing::FakeLinkRecord;

// Counts the estimation steps a hand asks for.
class CountingEstimator final : public HandPoseEstimator {
 public:
  // Holds a reference to a counter in the fixture, so the count can still be read after the
  // estimator has moved into the context.
  explicit CountingEstimator(int& count) : count_(count) {}
  void estimate(const finger_sensor::FingerSensorFrame&, const config_entity::v27::fennick2::CalibrationResult&,
                float, EstimatedHandPoses poses) override {
    ++count_;
    // A recognisable value, which lets a test see that the estimated pose reached the hand's
    // state.
    poses.pose.index.flex.mcp = 0.5f;
  }

 private:
  int& count_;
};

struct Click {
  bool is_left;
};

class DeviceTask : public ::testing::Test {
 protected:
  // The device id also forms the glove keys in the store, such as DEV1_LEFT.
  explicit DeviceTask(std::string id = "DEV1")
      : parts(new_fennick2_device_parts(id, std::make_shared<prelude::MutexLocked<Fennick2Context>>(
                                                new_fennick2_context(id)))) {
    test_support::install_logger_once();
    *parts.link->lock() = std::make_unique<FakeLink>(record);
    parts.context->lock()->left.estimator = std::make_unique<CountingEstimator>(left_estimations);
    parts.context->lock()->right.estimator = std::make_unique<CountingEstimator>(right_estimations);
  }

  // The default time is taken anew on each call, so successive cycles see a clock that moves on.
  void cycle(MonotonicTime at = MonotonicClock::now()) { run_fennick2_device_cycle(parts, env, at); }

  // Both hands get the same sample bytes, so the counters can differ only through the hand named
  // in the packet.
  static hc::packet::FingerSensor34 frame(bool is_left) {
    hc::packet::FingerSensor34 p{is_left, {}};
    p.value.bytes[0] = 2;
    return p;
  }

  app::config::AppConfigStore store{app::config::AppConfig{}};
  prelude::RwLocked<ExternalState> external;
  std::vector<Click> clicks;
  // The click callback just notes the hand and returns. It does not set the ready flag again, so a
  // click counts as running until a test says otherwise.
  DeviceTaskEnvironment env{store, external, config::shared_config_generation(),
                            [this](SharedFennick2Context, SharedReadyFlag, bool is_left, SharedStopFlag) {
                              clicks.push_back({is_left});
                            }};
  // Shared with the fake link, which makes incoming packets and sent requests reachable after the
  // link was handed to the device.
  std::shared_ptr<FakeLinkRecord> record = std::make_shared<FakeLinkRecord>();
  Fennick2DeviceParts parts;
  int left_estimations = 0;
  int right_estimations = 0;
};

TEST_F(DeviceTask, AnIdleCycleFlushesOneBatchAndWritesNothing) {
  cycle();
  // The batch is flushed even when it is empty, so one batch per cycle is the expected count here.
  ASSERT_EQ(record->batches.size(), 1u);
  // The first ping tick of a new monitor may or may not be due; nothing else is sent.
  for (const auto& r : record->batches[0]) EXPECT_TRUE(std::holds_alternative<hc::request::Ping>(r));
  // No persist request was queued, so the cycle must not mark the store as changed.
  EXPECT_FALSE(store.is_dirty());
}

TEST_F(DeviceTask, FramesOfOneHandGiveOneEstimationAndBothHandsLeftThenRight) {
  // Two frames for the right hand arrive within one cycle and still lead to one estimation; a
  // count of 2 would mean one step per packet.
  record->incoming = {frame(false), frame(false), frame(true)};
  cycle();
  EXPECT_EQ(left_estimations, 1);
  EXPECT_EQ(right_estimations, 1);
  EXPECT_EQ(parts.context->lock()->state.left.pose.index.flex.mcp, 0.5f);
  // The first cycle used up the incoming packets, so this one has nothing to estimate and the
  // count stays at 1.
  cycle();
  EXPECT_EQ(right_estimations, 1);  // no frame, no estimation
}

TEST_F(DeviceTask, QueuedPersistRequestsWriteTheStoreOnceInTheirCycle) {
  parts.context->lock()->state.config.dongle.name = "Desk";
  parts.context->lock()->state.config.left.hand.splay_gain = 1.25f;
  // Two requests in the same cycle are equal in effect, since the write takes the context as it
  // stands and not a value stored in the event.
  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistConfig));
  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistConfig));
  cycle();
  EXPECT_TRUE(parts.events->lock()->empty());
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.fennick2.dongle_configs.at("DEV1").name, "Desk");
    EXPECT_EQ(c.fennick2.glove_configs.at("DEV1_LEFT").hand.splay_gain, 1.25f);
    // Both gloves get an entry although just the left one was changed.
    EXPECT_EQ(c.fennick2.glove_configs.size(), 2u);
  });
  // Writing the device's own entries leaves no notice; that is reserved for the shared section.
  EXPECT_TRUE(parts.notices->read()->empty());
}

TEST_F(DeviceTask, SharedPersistWritesTheSharedSectionAndLeavesANotice) {
  parts.context->lock()->state.config.shared.quick_calibration = true;
  // The shared section has its own event. A plain persist request would leave it out, as the test
  // with two devices relies on.
  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistSharedConfig));
  cycle();
  EXPECT_TRUE(store.read([](const app::config::AppConfig& c) { return c.fennick2.shared.quick_calibration; }));
  EXPECT_EQ(*parts.notices->read(), (std::vector<std::uint8_t>{kSharedConfigNotice}));
}

TEST_F(DeviceTask, ReloadCountReplacesTheSharedSectionAndIsReset) {
  // Changes the store behind the device's back, so its context holds an older copy until a reload.
  store.change([](app::config::AppConfig& c) { c.fennick2.shared.quick_calibration = true; });
  *parts.reload_count->write() = 3;
  cycle();
  // Three requests are served by a single reload of the current store, so the count goes to 0 and
  // not down to 2.
  EXPECT_EQ(*parts.reload_count->read(), 0u);
  EXPECT_TRUE(parts.context->lock()->state.config.shared.quick_calibration);
}

// A command that lands after the cycle took its copy for the write: the reload that
// follows the write must not take the change away before the next cycle writes it.
TEST_F(DeviceTask, AnUnsavedSharedChangeOutlivesAReloadAndIsWrittenNextCycle) {
  {
    // The block releases the context before the cycle, which needs the same lock.
    auto context = parts.context->lock();
    context->state.config.shared.quick_calibration = true;
    // This flag is what protects the change. The store still holds false, and a reload without the
    // flag would copy that over the context.
    context->has_unsaved_shared_change = true;
  }
  *parts.reload_count->write() = 1;
  cycle();
  EXPECT_TRUE(parts.context->lock()->state.config.shared.quick_calibration);

  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistSharedConfig));  // the command's own
  cycle();
  EXPECT_TRUE(store.read([](const app::config::AppConfig& c) { return c.fennick2.shared.quick_calibration; }));
  // The store now differs from the context in the other direction. This reload must win, which it
  // can do only if the write before it cleared the flag.
  store.change([](app::config::AppConfig& c) { c.fennick2.shared.quick_calibration = false; });
  *parts.reload_count->write() = 1;
  cycle();
  EXPECT_FALSE(parts.context->lock()->state.config.shared.quick_calibration) << "written: reloads take effect again";
}

TEST_F(DeviceTask, ClickStartsOncePerPullAndNotWhileTheVrLinkIsActive) {
  // Full travel is held over both cycles, so the second one sees the same pull and must not start
  // another click.
  parts.context->lock()->state.right.controller_state.trigger_button_value = 1.0f;
  cycle();
  cycle();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(clicks[0].is_left);
  // Index 1 is the right hand's flag. It is false while a click is running.
  EXPECT_FALSE(*parts.ready[1]->lock());

  *parts.ready[1]->lock() = true;  // the click finished
  // A recent message marks the VR link as active, and no click may start while that lasts, even
  // with the ready flag set again.
  parts.context->lock()->last_vr_message = MonotonicClock::now();
  cycle();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(DeviceTask, TickerAsksBothGlovesForModuleSleepAndColour) {
  // Orange becomes the red, green and blue values 221, 85 and 0 in the requests below.
  parts.context->lock()->state.config.dongle.color = config_entity::v27::DeviceColor::Orange;
  run_fennick2_ticker_wake(parts);
  using namespace hc::request;
  // The vectors are compared whole, so the order counts: all four requests for the left glove come
  // first, then the same four for the right.
  const std::vector<hc::HandheldControllerRequest> expected{
      SetQuorixState{true, true},   RequestQuorixState{true},  RequestSleepManagerState{true},
      SetLedColor{true, 221, 85, 0}, SetQuorixState{false, true}, RequestQuorixState{false},
      RequestSleepManagerState{false}, SetLedColor{false, 221, 85, 0}};
  EXPECT_EQ(record->pending, expected);
  EXPECT_TRUE(record->batches.empty());  // the ticker leaves the flush to the device task
}

// Two dongles share the family's binding sets: a device that only persists its
// own entries must not write its older copy of the shared section over another's edit.
TEST_F(DeviceTask, AnotherDevicesSharedEditSurvivesThisDevicesPersist) {
  Fennick2DeviceParts other = new_fennick2_device_parts(
      "DEV2", std::make_shared<prelude::MutexLocked<Fennick2Context>>(new_fennick2_context("DEV2")));
  *other.link->lock() = std::make_unique<FakeLink>(std::make_shared<FakeLinkRecord>());
  // Each device has its own environment and context, but both point to the same store, which is
  // where their edits could collide.
  DeviceTaskEnvironment other_env{store, external, config::shared_config_generation(), env.start_click};

  other.context->lock()->state.config.shared.quick_calibration = true;
  push_fennick2_event(*other.events, tick_event(Fennick2EventTag::PersistSharedConfig));
  run_fennick2_device_cycle(other, other_env, MonotonicClock::now());

  // This device's context still holds the older shared section. A write of the whole configuration
  // would put false back, so the request has to be limited to its own entries.
  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistConfig));
  cycle();
  EXPECT_TRUE(store.read([](const app::config::AppConfig& c) { return c.fennick2.shared.quick_calibration; }));
  // And this device now works with the other's edit.
  EXPECT_TRUE(parts.context->lock()->state.config.shared.quick_calibration);
}

}  // namespace
}  // namespace tessaron::device::fennick2
