#pragma once
// The bodies of the five model-selection commands, run on one hand's estimator while the
// command holds the device's context mutex. Finding the device by id, the log line on
// entry and the persisting of the configuration stay with the glove's command layer.
//
// Called out of order (an end with no selection started) or with an unknown model, a
// body answers an error text; nothing is changed.
#include <cstdint>
#include <memory>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/fennick2/hand_estimation_model/zephra/selection.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

// A selection whose frames are taken, ready to be scored by zephra_model_selection_task.
struct PendingZephraSelection {
  ZephraScoringInput input;
  std::shared_ptr<ZephraRecording> recording;
  std::shared_ptr<ZephraCandidates> candidates;
};

// Drops the candidates and starts an empty recording (frames recorded before are dropped).
void start_zephra_model_selection(ZephraEstimator& estimator);

// Labels the newest recorded frame with the pose index; without a recorded frame nothing happens.
void record_zephra_imitated_pose(ZephraEstimator& estimator, std::uint32_t pose_idx);

// Copies the recorded frames with what the scoring needs; the recording goes on growing
// until the selection task closes it.
prelude::Result<PendingZephraSelection> end_zephra_model_selection(const ZephraEstimator& estimator,
                                                                   const CalibrationResult& calibration);

// Spawns the selection task on the task runtime, scoring on the shared scoring pool.
void spawn_zephra_model_selection(PendingZephraSelection selection);

// Loads model `model_idx` as the hand's model (the recurrent state stays), drops the
// candidates and stores the index in the hand's configuration copy; the caller persists.
prelude::Result<void> select_zephra_model(ZephraEstimator& estimator, std::uint32_t& configured_model_idx,
                                          std::uint32_t model_idx);

// Drops the candidates and the recorded frames; the estimation step records no more.
void cancel_selecting_zephra_model(ZephraEstimator& estimator);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
