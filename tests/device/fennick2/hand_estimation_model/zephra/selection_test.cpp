/*
 * Covers choosing a hand-pose model from a recording: scoring every model, ranking the scores,
 * offering the best three as candidates, and the commands that start, label, end, cancel and
 * settle a round. The selection task works on a copied input but shares the recording and
 * candidates through shared pointers, so its result shows up in the estimator that requested it. A
 * round opens the recording first, gathers frames, and ends with the candidates filled and the
 * recording closed. Replacement scorers make the ranking and failure cases predictable without
 * running models.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "device/fennick2/hand_estimation_model/zephra/selection.hpp"
#include "device/fennick2/hand_estimation_model/zephra/selection_commands.hpp"
#include "golden_vectors.hpp"
#include "skeleton_values.hpp"
#include "prelude/runtime.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

namespace asio = boost::asio;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ZephraSelectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    golden::use_test_onnx_runtime();
    test_support::install_logger_once();
  }

  // Runs one selection task to its end on a runtime of the test's own.
  void run_selection(ZephraScoringInput input, ZephraScorer scorer = score_zephra_model) {
    // run() returns once the context has no work left, so the whole selection ends inside this
    // call. That also keeps finished, captured by reference, alive for the completion handler.
    asio::io_context runtime;
    bool finished = false;
    asio::co_spawn(runtime, zephra_model_selection_task(std::move(input), recording_, candidates_, pool_, scorer),
                   [&finished](std::exception_ptr error) {
                     // The handler receives whatever exception escaped the task; failures of
                     // single scoring jobs must not get this far.
                     EXPECT_FALSE(error);
                     finished = true;
                   });
    runtime.run();
    ASSERT_TRUE(finished);
  }

  std::vector<std::uint32_t> candidate_models() {
    // The named guard holds the lock for the whole loop, since the loop refers to candidates
    // inside the shared optional.
    auto held = candidates_->lock();
    if (!held->has_value()) return {};
    std::vector<std::uint32_t> models;
    for (const auto& candidate : **held) {
      // The stored index and the loaded session must agree, or a pose would be shown under the
      // wrong model.
      EXPECT_EQ(candidate.session.model_idx(), candidate.model_idx);
      models.push_back(candidate.model_idx);
    }
    return models;
  }

  static ZephraScoringInput input_of(const std::vector<SensorFrame>& frames, bool is_left) {
    ZephraScoringInput input{.frames = {}, .calibration = golden::golden_calibration(), .splay_gain = 1.0f,
                             .is_left = is_left};
    for (const auto& frame : frames) input.frames.push_back({frame, std::nullopt});
    return input;
  }

  // With two threads, scoring jobs may finish in any order, yet the rankings expected below are
  // fixed.
  asio::thread_pool pool_{2};
  // Starts as an open, empty recording, so the task has something to close.
  std::shared_ptr<ZephraRecording> recording_ = std::make_shared<ZephraRecording>(std::vector<ImitatedPoseFrame>{});
  std::shared_ptr<ZephraCandidates> candidates_ = std::make_shared<ZephraCandidates>();
};

TEST(ZephraRanking, SortsAscendingKeepingTiesAndPuttingNaNLast) {
  // NaN compares false with everything, which breaks the ordering that a plain less-than sort
  // requires, so it needs its own place after infinity. The ties 0.1 (models 2 and 5) and 0.5
  // (models 0 and 3) keep their input order.
  const std::vector<ZephraModelScore> scores{{0.5f, 0}, {kNaN, 1}, {0.1f, 2}, {0.5f, 3}, {kInf, 4}, {0.1f, 5}};
  const auto ranked = rank_zephra_scores(scores);
  std::vector<std::uint32_t> order;
  for (const auto& s : ranked) order.push_back(s.model_idx);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 5, 0, 3, 4, 1}));
}

TEST(ZephraRanking, ScoreListInBracketNotation) {
  // Whole numbers keep one decimal, as in 0.0 and 1.0, and infinity is written as inf.
  EXPECT_EQ(format_zephra_scores({{0.05f, 3}, {0.07f, 12}, {0.0f, 0}, {1.0f, 7}, {kInf, 9}}),
            "[(0.05, 3), (0.07, 12), (0.0, 0), (1.0, 7), (inf, 9)]");
  EXPECT_EQ(format_zephra_scores({}), "[]");
}

// Against the numpy reference: no frames score 0; three frames average three distances
// per pose, twelve the closest five.
TEST_F(ZephraSelectionTest, ScoresAverageTheClosestFramesPerReferencePose) {
  const auto& frames = golden::kRecordedSessions[0].frames;
  for (auto [count, expected] : golden::kGoldenScores) {
    auto input = input_of({frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(count)}, true);
    auto score = score_zephra_model(golden::kScoredModel, input);
    ASSERT_TRUE(score.ok());
    EXPECT_NEAR(score.value(), expected, 1e-5) << count << " frames";

    // Rewrites every label in the same input and expects exactly the same score, not merely a
    // close one.
    for (std::size_t i = 0; i < input.frames.size(); ++i) input.frames[i].label = static_cast<std::uint32_t>(i % 4);
    EXPECT_EQ(score_zephra_model(golden::kScoredModel, input).value(), score.value()) << "labels are not read";
  }
}

// A recording made from model k's synthetic mapping, each reference pose held in turn:
// model k fits it best and is offered in slot 1, the second best in slot 0 and the third
// in slot 2, as the numpy reference ranks them.
TEST_F(ZephraSelectionTest, ARecordingFromAModelsMappingRanksThatModelFirst) {
#ifndef TESSARON_SYNTHETIC_ZEPHRA_MODELS
  GTEST_SKIP() << "the embedded models are not the synthetic placeholders";
#endif
  for (const auto& session : golden::kRecordedSessions) {
    SCOPED_TRACE(session.model_idx);
    ASSERT_EQ(session.best[0], session.model_idx) << "the reference ranks the mapping's own model first";
    // Each selection closes the recording, so it has to be opened again for the next session.
    recording_->lock()->emplace();
    test_support::LogCapture log;
    run_selection(input_of(session.frames, false));
    const auto& [best, second, third] = session.best;
    // The ranking [best, second, third] becomes the slot order [second, best, third], while the
    // log line below keeps the ranking order.
    EXPECT_EQ(candidate_models(), (std::vector<std::uint32_t>{second, best, third}));
    EXPECT_NE(log.text().find(fmt::format("ZPR ca (false) : [{}, {}, {}]", best, second, third)), std::string::npos)
        << log.text();
    EXPECT_FALSE(recording_->lock()->has_value());
  }
}

TEST_F(ZephraSelectionTest, AnEmptyRecordingScoresZeroEverywhereAndKeepsIndexOrder) {
  test_support::LogCapture log;
  run_selection(input_of({}, true));
  // All scores tie at 0, so the ranking is 0, 1, 2 by index, and the slot order turns it into 1,
  // 0, 2.
  EXPECT_EQ(candidate_models(), (std::vector<std::uint32_t>{1, 0, 2}));
  const auto text = log.text();
  EXPECT_NE(text.find("ZPR res [(0.0, 0), (0.0, 1), (0.0, 2), (0.0, 3)"), std::string::npos) << text;
  EXPECT_NE(text.find("ZPR ca (true) : [0, 1, 2]"), std::string::npos) << text;
  // Each stage text appears once for each of the 18 models.
  for (const char* stage : {"ZPR s ", "ZPR e ", "ZPR f "}) EXPECT_EQ(test_support::count_text(text, stage), 18u);
}

// Models 0 and 1 fail; every other scores 1 + its index / 100. The failures rank last
// instead of first.
TEST_F(ZephraSelectionTest, AFailingScoringJobRanksLast) {
  test_support::LogCapture log;
  // The explicit return type lets the error and the plain float convert to the same result.
  run_selection(input_of({}, true), [](std::uint32_t k, const ZephraScoringInput&) -> prelude::Result<float> {
    if (k < 2) return prelude::make_error("no session");
    return 1.0f + static_cast<float>(k) / 100.0f;
  });
  // The best scores are 1.02, 1.03 and 1.04 for models 2, 3 and 4, so the best, 2, goes into slot
  // 1.
  EXPECT_EQ(candidate_models(), (std::vector<std::uint32_t>{3, 2, 4}));
  // Failures count as infinity and tie with each other, so 0 stays ahead of 1 at the end of the
  // list.
  EXPECT_NE(log.text().find("(inf, 0), (inf, 1)]"), std::string::npos) << log.text();
}

// A job that throws instead fails the same way, and the selection still ends.
TEST_F(ZephraSelectionTest, AScoringJobThatThrowsRanksLast) {
  test_support::LogCapture log;
  run_selection(input_of({}, false), [](std::uint32_t k, const ZephraScoringInput&) -> prelude::Result<float> {
    if (k == 5) throw std::runtime_error("out of memory");
    return 2.0f - static_cast<float>(k) / 100.0f;
  });
  // Here scores fall as the index rises: 1.83, 1.84 and 1.85 make the ranking 17, 16, 15, which is
  // offered as 16, 17, 15.
  EXPECT_EQ(candidate_models(), (std::vector<std::uint32_t>{16, 17, 15}));
  EXPECT_NE(log.text().find("(1.99, 1), (2.0, 0), (inf, 5)]"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("Scoring model 5 failed, it ranks last: out of memory"), std::string::npos);
}

// Adds an estimator with its own recording and candidates, separate from the ones in the base
// fixture. The suite setup is inherited and runs before the fixture is built, so the runtime
// library can be found when the member creates its session.
class ZephraSelectionCommandsTest : public ZephraSelectionTest {
 protected:
  ZephraEstimator estimator_ = std::move(create_zephra_estimator("SERIAL_RIGHT", false, 2)).value();
};

TEST_F(ZephraSelectionCommandsTest, StartRecordEndAndLabels) {
  record_zephra_imitated_pose(estimator_, 1);  // no recording: nothing happens
  EXPECT_FALSE(estimator_.recording->lock()->has_value());
  // Leaves behind a recording and candidates as if from an earlier round; starting a new one has
  // to clear both.
  estimator_.recording->lock()->emplace(std::vector<ImitatedPoseFrame>{{SensorFrame{}, 3}});
  golden::offer_candidates(*estimator_.candidates, {1, 0, 2});

  start_zephra_model_selection(estimator_);
  EXPECT_FALSE(estimator_.candidates->lock()->has_value());
  // The optional must be engaged and hold an empty list, because an empty optional would mean that
  // no recording is open.
  EXPECT_EQ(*estimator_.recording->lock(), std::vector<ImitatedPoseFrame>{});  // earlier frames dropped
  record_zephra_imitated_pose(estimator_, 2);  // empty list: nothing happens
  EXPECT_EQ(*estimator_.recording->lock(), std::vector<ImitatedPoseFrame>{});

  SensorFrame first{}, second{};
  first[0] = 1.0f;
  second[0] = 2.0f;
  (*estimator_.recording->lock())->assign({{first, std::nullopt}, {second, std::nullopt}});
  // The label goes to the newest frame only: second gets 3 and first stays unlabelled.
  record_zephra_imitated_pose(estimator_, 3);
  EXPECT_EQ(**estimator_.recording->lock(),
            (std::vector<ImitatedPoseFrame>{{first, std::nullopt}, {second, 3u}}));

  estimator_.splay_gain = 0.8f;
  const auto calibration = golden::golden_calibration();
  auto pending = end_zephra_model_selection(estimator_, calibration);
  ASSERT_TRUE(pending.ok());
  // Ending copies the frames out and leaves the recording open; the selection task closes it
  // later.
  EXPECT_EQ(pending.value().input.frames, **estimator_.recording->lock());
  EXPECT_EQ(pending.value().input.calibration, calibration);
  EXPECT_EQ(pending.value().input.splay_gain, 0.8f);
  EXPECT_FALSE(pending.value().input.is_left);
  // The pointers must be the same objects, otherwise the task would close a recording and fill
  // candidates that the estimator never sees.
  EXPECT_EQ(pending.value().recording, estimator_.recording);
  EXPECT_EQ(pending.value().candidates, estimator_.candidates);
}

// The whole round as the commands drive it, on the program's runtime and scoring pool.
TEST_F(ZephraSelectionCommandsTest, EndSpawnsTheSelectionThatOffersCandidatesAndClosesTheRecording) {
  prelude::start_runtime();
  start_zephra_model_selection(estimator_);
  const auto& recorded = golden::kRecordedSessions[1];
  (*estimator_.recording->lock())->assign({{recorded.frames[0], 0u}, {recorded.frames[40], 1u}});
  auto pending = end_zephra_model_selection(estimator_, golden::golden_calibration());
  ASSERT_TRUE(pending.ok());
  spawn_zephra_model_selection(std::move(pending).value());
  // Waits for up to 20 seconds. The candidates are read straight after the recording closes, so
  // the task has to publish them before closing it.
  ASSERT_TRUE(test_support::eventually([&] { return !estimator_.recording->lock()->has_value(); },
                                       std::chrono::seconds(20)));
  auto candidates = estimator_.candidates->lock();
  ASSERT_TRUE(candidates->has_value());
  // Two frames are too thin a basis to expect particular winners, so only the index range is
  // checked.
  for (const auto& candidate : **candidates) EXPECT_LT(candidate.model_idx, 18u);
}

TEST_F(ZephraSelectionCommandsTest, EndWithoutAStartIsAnErrorNotAFatalStop) {
  auto pending = end_zephra_model_selection(estimator_, golden::golden_calibration());
  ASSERT_FALSE(pending.ok());
  EXPECT_EQ(pending.error().message, "No model selection has been started for SERIAL_RIGHT");
}

TEST_F(ZephraSelectionCommandsTest, SelectLoadsAnyModelKeepingTheStateAndRefusesUnknownOnes) {
  // Marks both parts of the carried state, to show that swapping the session does not reset them.
  estimator_.hidden[5] = 0.25f;
  estimator_.previous_input[1] = 0.5f;
  golden::offer_candidates(*estimator_.candidates, {3, 7, 12});
  std::uint32_t configured = 2;

  // An index that is refused must change nothing: the configured model, the loaded session and the
  // offered candidates all stay.
  auto refused = select_zephra_model(estimator_, configured, 18);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Model 18 is not found");
  EXPECT_EQ(configured, 2u);
  EXPECT_EQ(estimator_.session.model_idx(), 2u);
  EXPECT_TRUE(estimator_.candidates->lock()->has_value());

  ASSERT_TRUE(select_zephra_model(estimator_, configured, 5).ok());  // not one of the candidates
  EXPECT_EQ(configured, 5u);
  EXPECT_EQ(estimator_.session.model_idx(), 5u);
  // A successful choice settles the round, so the offered candidates are dropped.
  EXPECT_FALSE(estimator_.candidates->lock()->has_value());
  EXPECT_EQ(estimator_.hidden[5], 0.25f);
  EXPECT_EQ(estimator_.previous_input[1], 0.5f);

  // The selection above cleared the candidates, so they are offered again to give the cancel
  // something to remove.
  golden::offer_candidates(*estimator_.candidates, {3, 7, 12});
  cancel_selecting_zephra_model(estimator_);
  EXPECT_FALSE(estimator_.candidates->lock()->has_value());
}

TEST_F(ZephraSelectionCommandsTest, CancelDropsTheRecordingSoThatNoMoreFramesAreKept) {
  start_zephra_model_selection(estimator_);
  (*estimator_.recording->lock())->assign(100, ImitatedPoseFrame{SensorFrame{}, std::nullopt});
  golden::offer_candidates(*estimator_.candidates, {3, 7, 12});
  cancel_selecting_zephra_model(estimator_);
  EXPECT_FALSE(estimator_.candidates->lock()->has_value());
  EXPECT_FALSE(estimator_.recording->lock()->has_value());

  auto hand = default_fennick2_hand_state();
  const SensorFrame frame{};
  // A step with a real frame would append to an open recording, so this shows that the cancelled
  // one stays closed and is not reopened.
  run_zephra_estimation_step(estimator_, &frame, golden::golden_calibration(), 1.0f, {hand.pose, hand.candidate_poses});
  EXPECT_FALSE(estimator_.recording->lock()->has_value());
}

}  // namespace
}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
