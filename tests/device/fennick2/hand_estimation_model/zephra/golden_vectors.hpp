#pragma once
// The golden vectors that golden.py computes with the numpy reference of the embedded
// models, and the recordings made from the models' synthetic mapping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/fennick2/hand_estimation_model/zephra/inference.hpp"
#include "support/beside_executable.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra::golden {

inline constexpr std::size_t kSkeletonValues = 96;

struct GoldenStep {
  SensorFrame frame;
  SensorFrame normalised;
  std::array<float, kOutputSize> output;
  ZephraHidden hn;
  std::array<float, 20> angles;
  std::array<float, kSkeletonValues> skeleton;
};

struct GoldenCase {
  std::uint32_t model_idx;
  std::array<GoldenStep, 6> steps;
};

// Frames of one model's synthetic mapping: each reference pose held for a while.
struct RecordedSession {
  std::uint32_t model_idx;
  std::array<std::uint32_t, 3> best;  // as the reference ranks them, best first
  std::vector<SensorFrame> frames;
};

#include "golden_vectors.inc"

// Makes the three models the offered candidates, in this slot order, with fresh state.
inline void offer_candidates(ZephraCandidates& candidates, const std::array<std::uint32_t, 3>& models) {
  std::array<ZephraCandidate, 3> offered{
      ZephraCandidate{create_zephra_session(models[0]).value(), {}, models[0], {}},
      ZephraCandidate{create_zephra_session(models[1]).value(), {}, models[1], {}},
      ZephraCandidate{create_zephra_session(models[2]).value(), {}, models[2], {}}};
  candidates.lock()->emplace(std::move(offered));
}

// Sessions find the ONNX Runtime library that the build fetched.
inline void use_test_onnx_runtime() {
  ::setenv("TESSARON_ONNXRUNTIME_LIBRARY", test_support::beside_executable(TESSARON_TEST_ONNXRUNTIME_LIBRARY).c_str(), 1);
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra::golden
