#pragma once
// The hand-pose models built into the program, addressed by model index. They are
// never written to disk; sessions are made from these bytes.
#include <cstddef>
#include <span>

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

inline constexpr std::size_t kZephraModelCount = 18;

// The bytes of one ONNX model; empty for an index of kZephraModelCount or above.
std::span<const unsigned char> zephra_model_bytes(std::size_t index);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
