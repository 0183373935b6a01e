/*
 * Drives the commands that start, label, end, apply and cancel a model selection, against a device
 * that is fully set up but talks to a fake link. A command changes the hand's estimator and the
 * context and may queue an event; a later device cycle carries the choice into the configuration
 * store. A selection has to be started before it can be ended, and its candidates are read after
 * the recording has been dropped. The tests compare both hands throughout, since a selection on
 * one must leave the other alone.
 */
#include "device/fennick2/command/zephra_model_selection.hpp"

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/fake_link.hpp"
#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/fennick2/process_events.hpp"
#include "device/fennick2/setup.hpp"
#include "golden_vectors.hpp"
#include "prelude/runtime.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace zephra = hand_estimation_model::zephra;
namespace golden = zephra::golden;

class ZephraSelectionCommands : public ::testing::Test {
 protected:
  // Runs before the first fixture is constructed. That order matters because the device member,
  // built in the fixture's constructor, is handed the factory for the zephra estimators.
  static void SetUpTestSuite() {
    golden::use_test_onnx_runtime();
    test_support::install_logger_once();
  }

  // The stored configuration: the left hand runs model 4, the right one model 2.
  static app::config::AppConfig stored_config() {
    app::config::AppConfig config;
    // The two hands start on different models, so a write that reaches the wrong hand shows up as
    // a changed number.
    config.fennick2.glove_configs["SN9_LEFT"].hand.zephra_model_idx = 4;
    config.fennick2.glove_configs["SN9_RIGHT"].hand.zephra_model_idx = 2;
    return config;
  }

  // The link has to be in place before the first cycle runs. That cycle also leaves the event
  // queue empty, which lets the tests count queued events from zero.
  void SetUp() override {
    *device.link->lock() = std::make_unique<testing::FakeLink>(std::make_shared<testing::FakeLinkRecord>());
    cycle();  // writes the entries the set-up found missing
    // The right hand alone gets a calibration, since it is the one whose frames are estimated
    // here.
    device.context->lock()->glove(false).calibration_result = golden::golden_calibration();
  }

  // The context lock is released on return, so the reference is valid just as long as the hand
  // keeps this estimator. The test that resets the left estimator does not use it.
  zephra::ZephraEstimator& model(bool is_left) {
    return *zephra::zephra_model_state(device.context->lock()->runtime(is_left).estimator.get());
  }
  // Reads the store and not the context, so it shows a new model after a cycle has written it.
  // at() throws if the glove has no entry.
  std::uint32_t stored_model(const char* glove_id) {
    return store.read([&](const app::config::AppConfig& c) { return c.fennick2.glove_configs.at(glove_id).hand.zephra_model_idx; });
  }
  std::size_t queued_events() { return device.events->lock()->size(); }
  void cycle() { run_fennick2_device_cycle(device, env); }

  // The right hand's estimation step on each frame, as the device task runs it.
  void estimate_right(const std::vector<zephra::SensorFrame>& frames) {
    // The lock is held over all frames, so a caller must not hold the context itself. Events go
    // straight to the processing function, which leaves the device's own queue and its count
    // untouched.
    auto context = device.context->lock();
    for (const auto& frame : frames) {
      context->right.filter.frames.push_front(frame);
      process_fennick2_events({tick_event(Fennick2EventTag::FingerEstimationTick, false)}, *context, "SN9", external);
    }
  }

  // Members are constructed in this order: the store must exist before the device that is set up
  // from it, and both the store and the external state before the environment that carries them.
  app::config::AppConfigStore store{stored_config()};
  prelude::RwLocked<ExternalState> external;
  Fennick2DeviceParts device = set_up_fennick2_device("SN9", zephra::make_zephra_hand_pose_estimator, store);
  DeviceTaskEnvironment env{store, external, 0, [](auto...) {}};
};

// A whole selection as the front end drives it: the recording comes from the hand's own
// estimation steps, the model whose mapping made the frames is offered in slot 1, and
// selecting it persists it for the right hand only.
TEST_F(ZephraSelectionCommands, ASelectionRoundOffersTheFittingModelAndPersistsItForThatHand) {
#ifndef TESSARON_SYNTHETIC_ZEPHRA_MODELS
  GTEST_SKIP() << "the embedded models are not the synthetic placeholders";
#endif
  prelude::start_runtime();
  const auto& session = golden::kRecordedSessions[2];
  ASSERT_TRUE(start_zephra_model_selection(device, false).ok());
  // The session is split after 30 frames, and each part is estimated before its pose is recorded.
  estimate_right({session.frames.begin(), session.frames.begin() + 30});
  ASSERT_TRUE(record_zephra_imitated_pose(device, false, 0).ok());
  estimate_right({session.frames.begin() + 30, session.frames.end()});
  ASSERT_TRUE(record_zephra_imitated_pose(device, false, 3).ok());
  // Both parts must be in the recording, so labelling the first pose neither ends nor clears it.
  EXPECT_EQ((*model(false).recording->lock())->size(), session.frames.size());
  EXPECT_FALSE(model(true).recording->lock()->has_value()) << "the left hand does not record";

  // A successful return does not mean that the candidates are ready. The recording's disappearance
  // is the signal to wait for, here for up to 30 seconds.
  ASSERT_TRUE(end_zephra_model_selection(device, false).ok());
  ASSERT_TRUE(test_support::eventually([&] { return !model(false).recording->lock()->has_value(); },
                                       std::chrono::seconds(30)));
  std::uint32_t best = 0;
  {
    // The inner block gives the candidates' lock back before the next estimation step, which works
    // on the same model state.
    auto candidates = model(false).candidates->lock();
    ASSERT_TRUE(candidates->has_value());
    best = (**candidates)[1].model_idx;
  }
  EXPECT_EQ(best, session.model_idx);
  // Candidate poses are an output of the estimation step, so one more frame is needed before they
  // appear in the state.
  estimate_right({session.frames.front()});
  ASSERT_TRUE(device.context->lock()->state.right.candidate_poses.has_value());

  ASSERT_TRUE(select_zephra_model(device, false, best).ok());
  // The running session has already switched before any cycle; the store follows when the queued
  // request is handled by the cycle below.
  EXPECT_EQ(model(false).session.model_idx(), best);
  EXPECT_FALSE(model(false).candidates->lock()->has_value());
  EXPECT_EQ(queued_events(), 1u) << "a persist request";
  cycle();
  EXPECT_EQ(stored_model("SN9_RIGHT"), best);
  EXPECT_EQ(stored_model("SN9_LEFT"), 4u);
  EXPECT_EQ(model(true).session.model_idx(), 4u);
  // Once the candidates are gone, the next step has to clear the poses left by the earlier one.
  estimate_right({session.frames.front()});
  EXPECT_FALSE(device.context->lock()->state.right.candidate_poses.has_value());
}

// Mended: these took the fatal path; now they answer an error text and change nothing.
TEST_F(ZephraSelectionCommands, OutOfOrderCallsAndUnknownModelsAnswerAnErrorText) {
  auto ended = end_zephra_model_selection(device, true);
  ASSERT_FALSE(ended.ok());
  EXPECT_EQ(ended.error().message, "No model selection has been started for SN9_LEFT");

  auto selected = select_zephra_model(device, true, 18);
  ASSERT_FALSE(selected.ok());
  EXPECT_EQ(selected.error().message, "Model 18 is not found");
  // The refused index must leave the session, the context and the event queue as they were, so
  // each of them is checked.
  EXPECT_EQ(model(true).session.model_idx(), 4u);
  EXPECT_EQ(device.context->lock()->glove(true).hand.zephra_model_idx, 4u);
  EXPECT_EQ(queued_events(), 0u) << "nothing to persist";

  // A label and a cancel with nothing to act on are no errors.
  EXPECT_TRUE(record_zephra_imitated_pose(device, true, 2).ok());
  EXPECT_TRUE(cancel_selecting_zephra_model(device, true).ok());
  // Labelling a pose without a started selection must not open a recording as a side effect.
  EXPECT_FALSE(model(true).recording->lock()->has_value());
}

// Without an estimator there is no model state to act on, so each of the five commands has to
// answer before reaching for it. The calls in the braced list run from left to right before the
// loop body starts.
TEST_F(ZephraSelectionCommands, AHandWithoutAModelAnswersAnErrorText) {
  device.context->lock()->left.estimator.reset();
  for (auto result : {start_zephra_model_selection(device, true), record_zephra_imitated_pose(device, true, 1),
                      end_zephra_model_selection(device, true), select_zephra_model(device, true, 3),
                      cancel_selecting_zephra_model(device, true)}) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "SN9_LEFT runs no hand-pose model");
  }
  EXPECT_TRUE(start_zephra_model_selection(device, false).ok()) << "the other hand is unaffected";
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
