/*
 * Carries out the selection commands on one hand's estimator. A selection runs from start, which
 * opens the recording, through labelling of frames, to end, which copies them into a
 * PendingZephraSelection for the spawned task. The recording and the candidates are shared with
 * that task, so they are reached through their locks.
 */
#include "device/fennick2/hand_estimation_model/zephra/selection_commands.hpp"

#include "prelude/runtime.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

void start_zephra_model_selection(ZephraEstimator& estimator) {
  clear_zephra_candidates(*estimator.candidates);
  estimator.recording->lock()->emplace();
}

void record_zephra_imitated_pose(ZephraEstimator& estimator, std::uint32_t pose_idx) {
  auto recording = estimator.recording->lock();
  // A recording can be open and still hold no frame, and back() on an empty one is undefined, so
  // both are checked.
  if (recording->has_value() && !(*recording)->empty()) (*recording)->back().label = pose_idx;
}

prelude::Result<PendingZephraSelection> end_zephra_model_selection(const ZephraEstimator& estimator,
                                                                   const CalibrationResult& calibration) {
  PendingZephraSelection selection{
      .input = {.frames = {}, .calibration = calibration, .splay_gain = estimator.splay_gain, .is_left = estimator.is_left},
      .recording = estimator.recording,
      .candidates = estimator.candidates};
  {
    auto recording = estimator.recording->lock();
    if (!recording->has_value()) {
      return prelude::make_error("No model selection has been started for {}", estimator.glove_id);
    }
    // Copied under the lock, as the recording may still grow while the copy is being scored.
    selection.input.frames = **recording;
  }
  return selection;
}

void spawn_zephra_model_selection(PendingZephraSelection selection) {
  prelude::spawn(zephra_model_selection_task(std::move(selection.input), std::move(selection.recording),
                                             std::move(selection.candidates), zephra_scoring_pool()));
}

prelude::Result<void> select_zephra_model(ZephraEstimator& estimator, std::uint32_t& configured_model_idx,
                                          std::uint32_t model_idx) {
  // The session is made before anything is changed, so an unknown model leaves the current
  // session, the candidates and the configured index as they were.
  auto session = create_zephra_session(model_idx);
  if (!session.ok()) return session.error();
  estimator.session = std::move(session).value();
  clear_zephra_candidates(*estimator.candidates);
  configured_model_idx = model_idx;
  return {};
}

void cancel_selecting_zephra_model(ZephraEstimator& estimator) {
  clear_zephra_candidates(*estimator.candidates);
  estimator.recording->lock()->reset();
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
