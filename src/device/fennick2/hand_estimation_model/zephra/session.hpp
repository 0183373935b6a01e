#pragma once
// An inference session of one embedded hand-pose model. Every session runs on the CPU
// with one thread and no spinning: two hands, three candidates and eighteen scoring
// jobs each hold one, and together they must not oversubscribe the cores. The sessions
// of one model share the model's ONNX Runtime session; each has its own tensors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "prelude/result.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

inline constexpr std::size_t kInputSize = 32;
inline constexpr std::size_t kOutputSize = 51;
inline constexpr std::size_t kHiddenSize = 2 * 1 * 64;  // [2][1][64]

using ZephraHidden = std::array<float, kHiddenSize>;

class ZephraSession {
 public:
  ZephraSession(ZephraSession&&) noexcept;
  ZephraSession& operator=(ZephraSession&&) noexcept;
  ~ZephraSession();

  // One step with batch and sequence length 1: "input" [1, 1, 32] and "h0" [2, 1, 64]
  // in, "output" (51 values) and "hn" out.
  prelude::Result<void> run(std::span<const float, kInputSize> input, const ZephraHidden& h0,
                            std::span<float, kOutputSize> output, ZephraHidden& hn);

  std::uint32_t model_idx() const;

 private:
  struct State;
  explicit ZephraSession(std::unique_ptr<State> state);
  friend prelude::Result<ZephraSession> create_zephra_session(std::uint32_t model_idx);

  std::unique_ptr<State> state_;
};

// A session of embedded model 0 to 17; another index gives "Model {} is not found".
prelude::Result<ZephraSession> create_zephra_session(std::uint32_t model_idx);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
