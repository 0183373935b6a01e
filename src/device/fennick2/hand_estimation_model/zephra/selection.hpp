#pragma once
// Model selection: the frames recorded while the user imitated the reference poses are
// replayed through every model, each model is scored by how close it comes to the
// poses, and the three best are offered as candidates beside the selected model.
//
// The scoring runs as eighteen jobs on a bounded pool of its own, so that it neither
// occupies the task runtime's workers nor the blocking pool's file writes and child
// processes; the jobs share only the list of scores.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

// The fifteen flex values of each reference pose, in the order of a skeleton's flex
// values: thumb cmc, mcp, ip, then index, middle, ring and little mcp, pip, dip.
extern const std::array<std::array<float, 15>, 4> ZEPHRA_REFERENCE_POSES;

struct ZephraModelScore {
  float score = 0.0f;
  std::uint32_t model_idx = 0;
  bool operator==(const ZephraModelScore&) const = default;
};

// What every scoring job reads.
struct ZephraScoringInput {
  std::vector<ImitatedPoseFrame> frames;
  CalibrationResult calibration;
  float splay_gain = 1.0f;
  bool is_left = false;
};

// A model's score: over the four reference poses, the mean distance of the five
// recorded frames closest to it (lower is better; no frames score 0).
prelude::Result<float> score_zephra_model(std::uint32_t model_idx, const ZephraScoringInput& input);

// Sorted by score, ascending; equal scores keep their order and NaN scores go last.
std::vector<ZephraModelScore> rank_zephra_scores(std::vector<ZephraModelScore> scores);

// "[(0.05, 3), (0.07, 12), ...]": every score in its shortest form, whole ones as "1.0".
std::string format_zephra_scores(const std::vector<ZephraModelScore>& scores);

// The pool the scoring jobs run on: at most half the cores (at least one, at most four),
// each job holding a one-thread session.
boost::asio::thread_pool& zephra_scoring_pool();

// How one model is scored; score_zephra_model but in tests.
using ZephraScorer = prelude::Result<float> (*)(std::uint32_t model_idx, const ZephraScoringInput& input);

// Scores every model on `scoring`, then makes the three best the hand's candidates
// (slot 0 the second best, slot 1 the best, slot 2 the third) and closes the recording.
// A failing job scores as the worst.
boost::asio::awaitable<void> zephra_model_selection_task(ZephraScoringInput input,
                                                         std::shared_ptr<ZephraRecording> recording,
                                                         std::shared_ptr<ZephraCandidates> candidates,
                                                         boost::asio::thread_pool& scoring,
                                                         ZephraScorer scorer = score_zephra_model);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
