#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"

#include <algorithm>

#include "app_log/log.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

constexpr float kMaxSplayGain = 1.5f;

void warn_failed_run(ZephraEstimator& estimator, std::uint32_t model_idx, const prelude::Error& error) {
  auto held_back = estimator.failed_runs.admit(WarningLimiter::Clock::now());
  if (!held_back) return;
  app_log::warn(kLogTarget, "Inference of model {} failed for {}, the last pose stays ({} more failures held back): {}",
                model_idx, estimator.glove_id, *held_back, error.message);
}

// The three candidates' poses; a candidate whose run fails keeps the pose it showed before.
CandidatePoses run_candidates(ZephraEstimator& estimator, std::array<ZephraCandidate, kCandidateCount>& candidates,
                              const std::optional<CandidatePoses>& shown, const SensorFrame& frame,
                              const CalibrationResult& calibration) {
  CandidatePoses poses;
  for (std::size_t slot = 0; slot < kCandidateCount; ++slot) {
    auto& candidate = candidates[slot];
    poses[slot].model_idx = candidate.model_idx;
    auto skeleton = step_zephra_model(candidate.session, candidate.hidden, candidate.previous_input, frame,
                                      calibration, estimator.splay_gain);
    if (skeleton.ok()) {
      poses[slot].pose = skeleton.value();
      continue;
    }
    warn_failed_run(estimator, candidate.model_idx, skeleton.error());
    poses[slot].pose = shown && (*shown)[slot].model_idx == candidate.model_idx ? (*shown)[slot].pose : rest_hand_skeleton();
  }
  return poses;
}

}  // namespace

prelude::Result<ZephraEstimator> create_zephra_estimator(std::string glove_id, bool is_left, std::uint32_t model_idx) {
  auto session = create_zephra_session(model_idx);
  if (!session.ok()) return session.error();
  return ZephraEstimator{.glove_id = std::move(glove_id),
                         .is_left = is_left,
                         .session = std::move(session).value(),
                         .hidden = {},
                         .recording = std::make_shared<ZephraRecording>(),
                         .candidates = std::make_shared<ZephraCandidates>(),
                         .previous_input = {},
                         .splay_gain = 1.0f,
                         .failed_runs = {}};
}

void clear_zephra_candidates(ZephraCandidates& candidates) { candidates.lock()->reset(); }

prelude::Result<pose::HandSkeleton> step_zephra_model(ZephraSession& session, ZephraHidden& hidden,
                                                      SensorFrame& previous_input, const SensorFrame& frame,
                                                      const CalibrationResult& calibration, float splay_gain) {
  auto inference = run_zephra_inference(session, frame, calibration, previous_input, hidden);
  if (!inference.ok()) return inference.error();
  hidden = inference.value().hn;
  previous_input = inference.value().normalised;
  return zephra_pose_to_hand_rotations(
      zephra_output_to_finger_pose(inference.value().output, splay_gain, frame, calibration));
}

void run_zephra_estimation_step(ZephraEstimator& estimator, const SensorFrame* newest_frame,
                                const CalibrationResult& calibration, float configured_splay_gain,
                                EstimatedHandPoses poses) {
  estimator.splay_gain = std::clamp(configured_splay_gain, 0.0f, kMaxSplayGain);
  if (newest_frame == nullptr) return;
  const SensorFrame& frame = *newest_frame;
  if (auto recording = estimator.recording->lock();
      recording->has_value() && (*recording)->size() < kMaxRecordedFrames) {
    (*recording)->push_back({.values = frame, .label = std::nullopt});
  }

  auto skeleton = step_zephra_model(estimator.session, estimator.hidden, estimator.previous_input, frame,
                                    calibration, estimator.splay_gain);
  if (skeleton.ok()) {
    poses.pose = skeleton.value();
  } else {
    warn_failed_run(estimator, estimator.session.model_idx(), skeleton.error());
  }

  auto candidates = estimator.candidates->lock();
  if (!candidates->has_value()) {
    poses.candidate_poses.reset();
    return;
  }
  poses.candidate_poses = run_candidates(estimator, **candidates, poses.candidate_poses, frame, calibration);
}

void ZephraHandPoseEstimator::estimate(const finger_sensor::FingerSensorFrame& frame,
                                       const CalibrationResult& calibration, float splay_gain,
                                       EstimatedHandPoses poses) {
  run_zephra_estimation_step(model_, &frame, calibration, splay_gain, poses);
}

std::unique_ptr<HandPoseEstimator> make_zephra_hand_pose_estimator(const std::string& glove_id, bool is_left,
                                                                   std::uint32_t model_idx) {
  auto model = create_zephra_estimator(glove_id, is_left, model_idx);
  if (!model.ok()) {
    app_log::error(kLogTarget, "No hand-pose model for {}, the hand stays at rest: {}", glove_id,
                   model.error().message);
    return nullptr;
  }
  return std::make_unique<ZephraHandPoseEstimator>(std::move(model).value());
}

ZephraEstimator* zephra_model_state(HandPoseEstimator* estimator) {
  auto* zephra = dynamic_cast<ZephraHandPoseEstimator*>(estimator);
  return zephra == nullptr ? nullptr : &zephra->model();
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
