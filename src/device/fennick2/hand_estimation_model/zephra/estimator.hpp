#pragma once
// The model state of one hand of a second-generation glove: the selected model's
// session with its recurrent state, and the recording and candidate holders that a
// model selection shares with the estimation step. The glove's context owns one per
// hand and reaches it only under its own mutex; the two holders carry mutexes of their
// own so that the selection task reaches them without that mutex.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/fennick2/context/hand_pose_estimator.hpp"
#include "device/fennick2/hand_estimation_model/zephra/inference.hpp"
#include "device/fennick2/hand_estimation_model/zephra/pose.hpp"
#include "device/fennick2/hand_estimation_model/zephra/session.hpp"
#include "device/shared/components/warning_limiter.hpp"
#include "prelude/locked.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick2::hand_estimation_model::zephra";
inline constexpr std::size_t kCandidateCount = kCandidatePoseCount;

// One recorded frame of a model selection: the frame that was the model's input.
struct ImitatedPoseFrame {
  SensorFrame values{};
  std::optional<std::uint32_t> label;  // the reference pose the front end said was held
  bool operator==(const ImitatedPoseFrame&) const = default;
};

// One model offered by a selection, run beside the selected one.
struct ZephraCandidate {
  ZephraSession session;
  ZephraHidden hidden{};
  std::uint32_t model_idx = 0;
  SensorFrame previous_input{};
};

// A selection takes some seconds of imitated poses; one left open keeps its first minute
// of frames (the estimation step runs every 10 ms), about 430 KiB, and records no more.
inline constexpr std::size_t kMaxRecordedFrames = 6000;

using shared::components::WarningLimiter;

using ZephraRecording = prelude::MutexLocked<std::optional<std::vector<ImitatedPoseFrame>>>;
using ZephraCandidates = prelude::MutexLocked<std::optional<std::array<ZephraCandidate, kCandidateCount>>>;

struct ZephraEstimator {
  std::string glove_id;
  bool is_left = false;
  ZephraSession session;
  ZephraHidden hidden{};
  std::shared_ptr<ZephraRecording> recording = std::make_shared<ZephraRecording>();
  std::shared_ptr<ZephraCandidates> candidates = std::make_shared<ZephraCandidates>();
  SensorFrame previous_input{};
  float splay_gain = 1.0f;
  WarningLimiter failed_runs;  // failed inference runs are warned about at most every few seconds
};

// The estimator of one hand with a session of the configured model; an index above 17
// gives "Model {} is not found".
prelude::Result<ZephraEstimator> create_zephra_estimator(std::string glove_id, bool is_left, std::uint32_t model_idx);

// Drops the candidate sessions; the holder is none afterwards.
void clear_zephra_candidates(ZephraCandidates& candidates);

// One step of one model: inference, recurrent state and previous input carried on,
// joint angles and skeleton.
prelude::Result<pose::HandSkeleton> step_zephra_model(ZephraSession& session, ZephraHidden& hidden,
                                                      SensorFrame& previous_input, const SensorFrame& frame,
                                                      const CalibrationResult& calibration, float splay_gain);

// The estimation step of one hand on its estimation tick, with the newest filtered frame
// (none: nothing to estimate yet) and the hand's configured splay gain, writing the hand
// state's pose and candidate poses. A failed run is warned about (rate-limited) and
// leaves the pose it would have replaced as it was.
void run_zephra_estimation_step(ZephraEstimator& estimator, const SensorFrame* newest_frame,
                                const CalibrationResult& calibration, float configured_splay_gain,
                                EstimatedHandPoses poses);

// The Zephra models as the hand-pose estimator of a second-generation hand; the model
// selection commands reach its model state.
class ZephraHandPoseEstimator final : public HandPoseEstimator {
 public:
  explicit ZephraHandPoseEstimator(ZephraEstimator model) : model_(std::move(model)) {}

  void estimate(const finger_sensor::FingerSensorFrame& frame, const CalibrationResult& calibration,
                float splay_gain, EstimatedHandPoses poses) override;

  ZephraEstimator& model() { return model_; }

 private:
  ZephraEstimator model_;
};

// The estimator of a hand that runs model `model_idx`, for the glove's set-up; null (the
// hand keeps its rest pose) when no session can be made, which is logged as an error.
std::unique_ptr<HandPoseEstimator> make_zephra_hand_pose_estimator(const std::string& glove_id, bool is_left,
                                                                   std::uint32_t model_idx);

// The model state of a hand whose estimator runs the Zephra models; null otherwise.
ZephraEstimator* zephra_model_state(HandPoseEstimator* estimator);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
