/*
 * Scores each embedded model by replaying the recorded frames through it and turns the three best
 * into candidates. zephra_model_selection_task posts one job per model to the scoring pool, and
 * each job writes its own entry of a shared ScoreBoard; the last one to finish wakes the task
 * through a channel. The task then ranks the scores, makes sessions for the best three, publishes
 * them and only afterwards closes the recording.
 */
#include "device/fennick2/hand_estimation_model/zephra/selection.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app_log/log.hpp"
#include "device/fennick2/hand_estimation_model/zephra/models/embedded_models.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/process_wide.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

const std::array<std::array<float, 15>, 4> ZEPHRA_REFERENCE_POSES{{
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0.864f, 1.079f, 0.526f, 0.139f, 0.216f, 0.121f, 0.654f, 0.758f, 0.512f, 0.601f, 0.633f, 0.41f, 0.026f, 0.2f,
     0.103f},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},
}};

namespace {

namespace asio = boost::asio;
using Done = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

constexpr std::size_t kClosestFrames = 5;
// Infinity sorts behind every finite score, so a failed model keeps its entry in the list and
// still ranks after the models that scored normally.
constexpr float kFailedScore = std::numeric_limits<float>::infinity();

std::array<float, 15> flex_values(const pose::HandSkeleton& s) {
  return {s.thumb.flex.cmc,  s.thumb.flex.mcp,  s.thumb.flex.ip,  s.index.flex.mcp,  s.index.flex.pip,
          s.index.flex.dip,  s.middle.flex.mcp, s.middle.flex.pip, s.middle.flex.dip, s.ring.flex.mcp,
          s.ring.flex.pip,   s.ring.flex.dip,   s.little.flex.mcp, s.little.flex.pip, s.little.flex.dip};
}

float distance(const std::array<float, 15>& v, const std::array<float, 15>& reference) {
  float sum = 0.0f;
  for (std::size_t i = 0; i < v.size(); ++i) sum += (v[i] - reference[i]) * (v[i] - reference[i]);
  // The divisor is the same for every frame and model, so it scales the scores without changing
  // their ranking: a pose off by 1 in all fifteen values is at sqrt(15) / 15, about 0.26.
  return std::sqrt(sum) / 15.0f;
}

bool score_less(float a, float b) {
  // NaN counts as greater than any number and equal to another NaN. A plain a < b would not be a
  // consistent order once NaN is present, which the standard sorts require.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

std::string shortest(float value) {
  std::string text = fmt::format("{}", value);
  // Text with none of these characters is a bare whole number, so 1 becomes "1.0"; a decimal
  // point, an exponent, "nan" and "inf" each contain one of them and stay as they are.
  if (text.find_first_of(".enai") == std::string::npos) text += ".0";
  return text;
}

// The list of scores the jobs fill, entry k by job k.
struct ScoreBoard {
  std::mutex mutex;
  std::vector<ZephraModelScore> scores = std::vector<ZephraModelScore>(kZephraModelCount);
  std::atomic<std::size_t> remaining{kZephraModelCount};
};

// The job's score; a job that throws fails like one that answers an error.
prelude::Result<float> score_guarded(std::uint32_t k, const ZephraScoringInput& input, ZephraScorer scorer) {
  // An exception passing through here would skip the countdown in the posted job, which the
  // selection task waits on.
  try {
    return scorer(k, input);
  } catch (const std::exception& error) {
    return prelude::make_error("{}", error.what());
  }
}

void run_scoring_job(std::uint32_t k, const ZephraScoringInput& input, ZephraScorer scorer, ScoreBoard& board) {
  app_log::info(kLogTarget, "ZPR s {}", k);
  auto score = score_guarded(k, input, scorer);
  if (!score.ok()) {
    app_log::warn(kLogTarget, "Scoring model {} failed, it ranks last: {}", k, score.error().message);
  }
  app_log::info(kLogTarget, "ZPR e {}", k);
  {
    std::lock_guard lock(board.mutex);
    board.scores[k] = {score.ok() ? score.value() : kFailedScore, k};
  }
  app_log::info(kLogTarget, "ZPR f {}", k);
}

std::shared_ptr<asio::thread_pool> make_scoring_pool() {
  // hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1. One core
  // gives 1 / 2 = 0, raised to 1 thread; six cores give 3, and sixteen give 8, cut to 4.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::make_shared<asio::thread_pool>(std::clamp(cores / 2, 1u, 4u));
}
prelude::ProcessWide<asio::thread_pool> g_scoring_pool{make_scoring_pool};

}  // namespace

prelude::Result<float> score_zephra_model(std::uint32_t model_idx, const ZephraScoringInput& input) {
  auto session = create_zephra_session(model_idx);
  if (!session.ok()) return session.error();
  // Both live outside the loop because the model is recurrent: one state runs through the whole
  // replay, so the frames must stay in recorded order. Being local, they also keep parallel jobs
  // apart.
  ZephraHidden hidden{};
  SensorFrame previous{};
  std::array<std::vector<float>, 4> distances;
  for (const auto& frame : input.frames) {
    auto skeleton = step_zephra_model(session.value(), hidden, previous, frame.values, input.calibration,
                                      input.splay_gain);
    if (!skeleton.ok()) return skeleton.error();
    const auto v = flex_values(skeleton.value());
    // Every frame is measured against all four poses, whatever label it carries; the closest ones
    // are picked out below.
    for (std::size_t r = 0; r < distances.size(); ++r) distances[r].push_back(distance(v, ZEPHRA_REFERENCE_POSES[r]));
  }
  float score = 0.0f;
  for (auto& list : distances) {
    // Without frames there is nothing to average, and going on would divide 0 by 0 and make the
    // score NaN.
    if (list.empty()) continue;
    const std::size_t closest = std::min(kClosestFrames, list.size());
    // Only the closest few need to be in order. With fewer than five frames all of them count, so
    // three frames are averaged over 3.
    std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(closest), list.end(), score_less);
    float sum = 0.0f;
    for (std::size_t i = 0; i < closest; ++i) sum += list[i];
    // The score is the sum of the four per-pose means, not their mean: 0.05 for each pose gives
    // 0.2.
    score += sum / static_cast<float>(closest);
  }
  return score;
}

std::vector<ZephraModelScore> rank_zephra_scores(std::vector<ZephraModelScore> scores) {
  std::stable_sort(scores.begin(), scores.end(),
                   [](const ZephraModelScore& a, const ZephraModelScore& b) { return score_less(a.score, b.score); });
  return scores;
}

std::string format_zephra_scores(const std::vector<ZephraModelScore>& scores) {
  std::vector<std::string> pairs;
  for (const auto& s : scores) pairs.push_back(fmt::format("({}, {})", shortest(s.score), s.model_idx));
  return fmt::format("[{}]", fmt::join(pairs, ", "));
}

asio::thread_pool& zephra_scoring_pool() { return *g_scoring_pool.handle(); }

asio::awaitable<void> zephra_model_selection_task(ZephraScoringInput input, std::shared_ptr<ZephraRecording> recording,
                                                  std::shared_ptr<ZephraCandidates> candidates,
                                                  asio::thread_pool& scoring, ZephraScorer scorer) {
  // The board, the input and the channel are held by shared pointers because the jobs use them
  // from pool threads and may outlive this coroutine's frame.
  auto board = std::make_shared<ScoreBoard>();
  auto shared_input = std::make_shared<const ZephraScoringInput>(std::move(input));
  // The capacity of 1 lets the last job's signal wait in the channel if it comes before the
  // receive below; with no buffer, try_send would fail then and the task would wait forever.
  auto done = std::make_shared<Done>(co_await asio::this_coro::executor, 1);
  for (std::uint32_t k = 0; k < kZephraModelCount; ++k) {
    asio::post(scoring, [k, board, shared_input, done, scorer] {
      run_scoring_job(k, *shared_input, scorer, *board);
      // fetch_sub answers the value before the subtraction, so exactly one job, the last to
      // finish, sees 1 and sends. It comes after the job's score is stored, so the list is
      // complete when the task wakes.
      if (board->remaining.fetch_sub(1) == 1) done->try_send(boost::system::error_code{});
    });
  }
  co_await done->async_receive(asio::use_awaitable);

  std::vector<ZephraModelScore> ranked;
  {
    std::lock_guard lock(board->mutex);
    ranked = board->scores;
  }
  ranked = rank_zephra_scores(std::move(ranked));
  app_log::info(kLogTarget, "ZPR res {}", format_zephra_scores(ranked));
  const std::array<std::uint32_t, 3> best{ranked[0].model_idx, ranked[1].model_idx, ranked[2].model_idx};
  app_log::info(kLogTarget, "ZPR ca ({}) : [{}]", shared_input->is_left, fmt::join(best, ", "));

  // Slot order: second best, best, third best.
  const std::array<std::uint32_t, kCandidateCount> slots{best[1], best[0], best[2]};
  // All three sessions are made before the candidates are locked, so that lock is not held across
  // a co_await or while models load.
  std::array<std::optional<ZephraSession>, kCandidateCount> sessions;
  for (std::size_t slot = 0; slot < kCandidateCount; ++slot) {
    sessions[slot].emplace(co_await prelude::unwrap_or_fatal(create_zephra_session(slots[slot])));
  }
  {
    auto held = candidates->lock();
    held->emplace(std::array<ZephraCandidate, kCandidateCount>{
        ZephraCandidate{std::move(*sessions[0]), {}, slots[0], {}},
        ZephraCandidate{std::move(*sessions[1]), {}, slots[1], {}},
        ZephraCandidate{std::move(*sessions[2]), {}, slots[2], {}}});
  }
  // Closed last, once the candidates are in place. The scoring worked on its own copy, so frames
  // recorded in the meantime are simply dropped.
  recording->lock()->reset();
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
