/*
 * Tests the device's two loops against a fake link whose shared record shows what was received,
 * queued and sent. A cycle takes the incoming packets, the queued events and a fixed set of ticks,
 * works on the locked context and flushes the link in one batch. The ticker only adds requests to
 * the link, so they leave with the next cycle. Configuration writes go through a callback that
 * counts them. The last group runs both loops as coroutines to check where the stop flag ends
 * them.
 */
#include "device/fennick/device_task.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "device/shared/handheld_controller/fake_link.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

using testing::FakeLink;
using testing::FakeLinkRecord;
using shared::handheld_controller::version::ConnectionStatus;
namespace pose = shared::components::pose;
using config_entity::v27::DeviceColor;

// Counts the runs a hand asks of its model.
class CountingModel final : public FennickFingerModel {
 public:
  // Counts through a reference because the model is owned by the hand's runtime once installed;
  // the counter must outlive the cycles that use it.
  explicit CountingModel(int& count) : count_(count) {}
  // Returning no estimate is enough here: only the number of calls matters.
  std::optional<pose::FingerFlexValues> estimate(const finger_sensor::FingerSensorFrame&,
                                                 const config_entity::v27::fennick::CalibrationResult&) override {
    ++count_;
    return std::nullopt;
  }

 private:
  int& count_;
};

hc::packet::FingerSensor20 frame(bool is_left) {
  hc::packet::FingerSensor20 p{is_left, {}};
  p.value.bytes[0] = 200;
  return p;
}

class FennickDeviceTask : public ::testing::Test {
 protected:
  // The parts are built with their own link slot, which is then filled with a fake. Tests keep the
  // record, so they can read the traffic although the parts own the link.
  FennickDeviceTask()
      : parts(new_fennick_device_parts(
            "DEV1", std::make_shared<prelude::MutexLocked<FennickContext>>(new_fennick_context("DEV1")))) {
    test_support::install_logger_once();
    *parts.link->lock() = std::make_unique<FakeLink>(record);
  }

  void cycle() { run_fennick_device_cycle(parts, env, MonotonicClock::now()); }
  void queue(FennickEventTag tag) { parts.events->lock()->push_back(tick_event(tag)); }

  app::config::AppConfigStore store{app::config::AppConfig{}};
  prelude::RwLocked<ExternalState> external;
  int persists = 0;
  // Counts each persist and then really writes to the store, so a test can check both how often
  // and what was written.
  FennickDeviceTaskEnvironment env{external,
                                   [this](const std::string& id, prelude::MutexLocked<FennickContext>& context) {
                                     ++persists;
                                     config::persist_fennick_context(id, context, store);
                                   }};
  std::shared_ptr<FakeLinkRecord> record = std::make_shared<FakeLinkRecord>();
  FennickDeviceParts parts;
};

using TagAndSide = std::pair<std::uint8_t, bool>;

// Keeps only the tag and the side, so that a whole cycle's list can be compared in one go.
std::vector<TagAndSide> tags_and_sides(const std::vector<DeviceEventEntry>& entries) {
  std::vector<TagAndSide> out;
  for (const DeviceEventEntry& e : entries) out.emplace_back(e.tag, e.is_left);
  return out;
}

TEST_F(FennickDeviceTask, ACycleListsThePacketsThenTheQueueThenTheEightTicksInOrder) {
  record->incoming = {frame(false), hc::packet::Debug{"hi"}};
  queue(FennickEventTag::PersistConfig);
  const std::vector<DeviceEventEntry> entries = take_fennick_cycle_events(parts);
  // A packet's tag is the index of its alternative in the packet variant. It is computed here, so
  // reordering the variant does not break the test.
  const auto frame_tag = static_cast<std::uint8_t>(hc::HandheldControllerPacket(frame(false)).index());
  const auto debug_tag = static_cast<std::uint8_t>(hc::HandheldControllerPacket(hc::packet::Debug{}).index());
  // Two packets, then the queued persist with tag 19, then the eight ticks. Tags 13 and 15 run
  // once per hand, left first, and 17 comes before 16.
  const std::vector<TagAndSide> expected{{frame_tag, false}, {debug_tag, false}, {19, false}, {13, true},
                                         {13, false},       {15, true},         {15, false}, {14, false},
                                         {17, false},       {16, false},        {18, false}};
  EXPECT_EQ(tags_and_sides(entries), expected);
  ASSERT_TRUE(entries[0].packet.has_value());
  EXPECT_EQ(*entries[0].packet, hc::HandheldControllerPacket(frame(false)));
  EXPECT_TRUE(parts.events->lock()->empty());
  // Taking the events has emptied both sources, so the second list is the first without its three
  // leading entries.
  EXPECT_EQ(tags_and_sides(take_fennick_cycle_events(parts)),
            std::vector<TagAndSide>(expected.begin() + 3, expected.end()))
      << "with nothing received or queued the cycle still runs its ticks";
}

// Each cycle estimates both hands from their newest frames, whether or not a frame came in it.
TEST_F(FennickDeviceTask, EveryCycleEstimatesBothHandsEvenWithoutNewFrames) {
  int left = 0;
  int right = 0;
  parts.context->lock()->left_runtime.model = std::make_unique<CountingModel>(left);
  parts.context->lock()->right_runtime.model = std::make_unique<CountingModel>(right);
  // Both frames arrive in the first cycle only; the second count per hand must come from reusing
  // them.
  record->incoming = {frame(true), frame(false)};
  cycle();
  cycle();
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(record->batches.size(), 2u);
}

TEST_F(FennickDeviceTask, CommandPersistsAndACalibrationCaptureInOneCycleWriteTheStoreOnce) {
  {
    // The inner block releases the lock before cycle() runs, because the cycle needs the context
    // itself.
    auto context = parts.context->lock();
    context->state.config.dongle.name = "Desk";
    context->state.left.device.connection = ConnectionStatus::Connected;
    // With the hand connected and in this phase, the frame queued below triggers a capture, which
    // asks for a persist of its own.
    context->left_runtime.phase = CalibrationPhase::Straight;
  }
  record->incoming = {frame(true)};
  queue(FennickEventTag::PersistConfig);
  // Three reasons to persist meet in one cycle, two commands and one capture, and they must be
  // merged into a single write.
  queue(FennickEventTag::PersistConfig);
  cycle();
  EXPECT_EQ(parts.context->lock()->left_runtime.phase, CalibrationPhase::Idle) << "the capture ran";
  EXPECT_EQ(persists, 1);
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.fennick.dongle_configs.at("DEV1").name, "Desk");
    // Both gloves are stored, although only the left one was connected and calibrated.
    EXPECT_EQ(c.fennick.glove_configs.size(), 2u);
  });
  cycle();
  EXPECT_EQ(persists, 1) << "an idle cycle writes nothing";
}

// The ticker only queues; the next cycle sends its requests in that cycle's one batch.
TEST_F(FennickDeviceTask, TheTickersRequestsGoOutWithTheNextCyclesFlush) {
  run_fennick_ticker_wake(parts);
  EXPECT_TRUE(record->batches.empty());
  ASSERT_EQ(record->pending.size(), 6u);
  // Copied now, because the flush in the cycle empties the pending list.
  const std::vector<hc::HandheldControllerRequest> ticker = record->pending;
  cycle();
  ASSERT_EQ(record->batches.size(), 1u);
  // At least six, not exactly: the cycle may add requests of its own, but those must come after
  // the ticker's.
  ASSERT_GE(record->batches[0].size(), 6u);
  EXPECT_EQ(std::vector(record->batches[0].begin(), record->batches[0].begin() + 6), ticker);
  EXPECT_TRUE(record->pending.empty());
}

// A dongle colour and the red, green and blue values the gloves are expected to be sent for it.
struct ColourCase {
  DeviceColor color;
  std::uint8_t r, g, b;
};

class FennickTickerColour : public FennickDeviceTask, public ::testing::WithParamInterface<ColourCase> {};

// The hands are never connected here: the ticker asks them all the same.
TEST_P(FennickTickerColour, AsksBothGlovesForModuleSleepAndTheirColourLeftFirst) {
  const ColourCase c = GetParam();
  parts.context->lock()->state.config.dongle.color = c.color;
  run_fennick_ticker_wake(parts);
  using namespace hc::request;
  const std::vector<hc::HandheldControllerRequest> expected{
      RequestQuorixState{true},  RequestSleepManagerState{true},  SetLedColor{true, c.r, c.g, c.b},
      RequestQuorixState{false}, RequestSleepManagerState{false}, SetLedColor{false, c.r, c.g, c.b}};
  EXPECT_EQ(record->pending, expected);
}

// The sent values are tuned per colour: White goes out as 102, 170, 204 and not as three times
// 255.
INSTANTIATE_TEST_SUITE_P(Colours, FennickTickerColour,
                         ::testing::Values(ColourCase{DeviceColor::Cyan, 34, 170, 255},
                                           ColourCase{DeviceColor::Blue, 0, 0, 255},
                                           ColourCase{DeviceColor::White, 102, 170, 204}));

// Sets the device's stop flag the first time the task reaches the link to send.
class StoppingLink final : public hc::HandheldControllerHandler {
 public:
  // Wraps a fake link over the same record, so the tests read the traffic as usual. The flag is
  // shared with the device parts, which is how the running task gets to see it.
  StoppingLink(std::shared_ptr<FakeLinkRecord> record, SharedStopFlag stop) : link_(std::move(record)), stop_(stop) {}
  bool is_alive() override { return true; }
  std::vector<hc::HandheldControllerPacket> receive_packets() override { return link_.receive_packets(); }
  // The flag is set before the request is passed on, so it is already up when the first request of
  // a period is queued.
  void push_request(hc::HandheldControllerRequest request) override {
    stop_->store(true);
    link_.push_request(std::move(request));
  }
  // Covers a cycle that flushes without having queued a request; the flush itself is still carried
  // out and recorded.
  void flush_requests() override {
    stop_->store(true);
    link_.flush_requests();
  }

 private:
  FakeLink link_;
  SharedStopFlag stop_;
};

class FennickTaskStop : public FennickDeviceTask {
 protected:
  // Runs the task to its end; false when it is still running after a long bound (a hang).
  bool run_to_end(boost::asio::awaitable<void> task) {
    bool ended = false;
    // An io_context that has run out of work stays stopped; without the restart a second task in
    // the same test would never run.
    io.restart();
    // The handler fires whether the task returns or throws, so ended means only that it is no
    // longer running.
    boost::asio::co_spawn(io, std::move(task), [&](std::exception_ptr) { ended = true; });
    io.run_for(std::chrono::seconds(10));  // returns as soon as the task has ended and left no work
    return ended;
  }
  boost::asio::awaitable<void> device_task() { return fennick_device_task(parts, env); }
  boost::asio::awaitable<void> ticker_task() { return fennick_ticker_task(parts); }

  // Destroyed before the base fixture's parts and env, so a task still suspended in it is torn
  // down while the objects it refers to exist.
  boost::asio::io_context io;
};

TEST_F(FennickTaskStop, AStoppedDeviceStartsNoCycleOfEitherTask) {
  // Set before either task starts, so both must check the flag before their first cycle or period.
  parts.stop->store(true);
  ASSERT_TRUE(run_to_end(device_task()));
  ASSERT_TRUE(run_to_end(ticker_task()));
  EXPECT_TRUE(record->batches.empty());
  EXPECT_TRUE(record->pending.empty());
}

TEST_F(FennickTaskStop, TheDeviceTaskEndsAfterTheCycleInWhichTheFlagWasSet) {
  *parts.link->lock() = std::make_unique<StoppingLink>(record, parts.stop);
  // The flag goes up in the middle of the first cycle, which must still finish with its flush;
  // exactly one batch shows that no second cycle began.
  ASSERT_TRUE(run_to_end(device_task()));
  EXPECT_EQ(record->batches.size(), 1u);
}

TEST_F(FennickTaskStop, TheTickerEndsAfterThePeriodInWhichTheFlagWasSet) {
  *parts.link->lock() = std::make_unique<StoppingLink>(record, parts.stop);
  // The first of the six requests raises the flag, and the other five are still queued: the stop
  // takes effect between periods, not within one.
  ASSERT_TRUE(run_to_end(ticker_task()));
  EXPECT_EQ(record->pending.size(), 6u);  // one period's requests, not two
}

}  // namespace
}  // namespace tessaron::device::fennick
