// The Zephra models as a second-generation hand's estimator: what the glove's event
// processing estimates lands in the hand state that the device state and the outputs read.
#include <gtest/gtest.h>

#include <map>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/fennick2/process_events.hpp"
#include "golden_vectors.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

// Counts nothing and estimates nothing: a hand estimator that is not the Zephra one.
class OtherEstimator final : public HandPoseEstimator {
 public:
  void estimate(const finger_sensor::FingerSensorFrame&, const CalibrationResult&, float, EstimatedHandPoses) override {}
};

class ZephraHandStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    golden::use_test_onnx_runtime();
    test_support::install_logger_once();
  }

  void SetUp() override {
    context_.left.estimator = make_zephra_hand_pose_estimator(context_.left.glove_id, true, 6);
    context_.right.estimator = make_zephra_hand_pose_estimator(context_.right.glove_id, false, 11);
    ASSERT_NE(context_.left.estimator, nullptr);
    ASSERT_NE(context_.right.estimator, nullptr);
    for (bool is_left : {true, false}) {
      context_.glove(is_left).calibration_result = golden::golden_calibration();
      context_.glove(is_left).hand.splay_gain = is_left ? 0.8f : 2.0f;  // the right one is clamped to 1.5
    }
  }

  // One device-task tick: a finger-sensor packet of the hand, then its estimation tick.
  // Channel i reads 100 + 8 * level + 5 * i, inside the calibration's range for a level
  // from 0 (open) to 100 (bent).
  void tick(bool is_left, unsigned level) {
    hc::packet::FingerSensor34 packet{is_left, {}};
    packet.value.bytes[0] = 2;
    for (std::size_t i = 0; i < kChannelCount; ++i) {
      const auto value = static_cast<std::uint16_t>(100 + 8 * level + 5 * i);
      packet.value.bytes[2 + 2 * i] = static_cast<std::uint8_t>(value & 0xFF);
      packet.value.bytes[3 + 2 * i] = static_cast<std::uint8_t>(value >> 8);
    }
    process_fennick2_events({packet_event(packet), tick_event(Fennick2EventTag::FingerEstimationTick, is_left)},
                            context_, "DEV1", external_);
    filtered_[is_left].push_back(*finger_sensor::newest_filtered_frame(context_.runtime(is_left).filter));
  }

  // The skeleton of a fresh session of the model over the same filtered frames.
  pose::HandSkeleton separately(std::uint32_t model_idx, bool is_left, float gain) {
    auto session = create_zephra_session(model_idx);
    ZephraHidden hidden{};
    SensorFrame previous{};
    pose::HandSkeleton skeleton;
    for (const auto& frame : filtered_[is_left]) {
      skeleton = step_zephra_model(session.value(), hidden, previous, frame, golden::golden_calibration(), gain).value();
    }
    return skeleton;
  }

  Fennick2Context context_ = new_fennick2_context("DEV1");
  prelude::RwLocked<ExternalState> external_;
  std::map<bool, std::vector<SensorFrame>> filtered_;
};

TEST_F(ZephraHandStateTest, EachHandsEstimateIsItsHandStatesPose) {
  const auto rest = rest_hand_skeleton();
  tick(true, 10);
  tick(true, 60);
  EXPECT_EQ(context_.state.left.pose, separately(6, true, 0.8f));
  EXPECT_NE(context_.state.left.pose, rest);
  EXPECT_EQ(context_.state.right.pose, rest) << "the right hand sent nothing";

  tick(false, 90);
  EXPECT_EQ(context_.state.right.pose, separately(11, false, 1.5f));
  EXPECT_EQ(context_.state.left.pose, separately(6, true, 0.8f)) << "the left hand is left alone";
  EXPECT_FALSE(context_.state.left.candidate_poses.has_value());
}

TEST_F(ZephraHandStateTest, OfferedCandidatesAreTheHandStatesCandidatePoses) {
  auto* model = zephra_model_state(context_.left.estimator.get());
  ASSERT_NE(model, nullptr);
  golden::offer_candidates(*model->candidates, {8, 3, 15});
  tick(true, 40);
  ASSERT_TRUE(context_.state.left.candidate_poses.has_value());
  const std::array<std::uint32_t, 3> slots{8, 3, 15};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    EXPECT_EQ((*context_.state.left.candidate_poses)[slot].model_idx, slots[slot]);
    EXPECT_EQ((*context_.state.left.candidate_poses)[slot].pose, separately(slots[slot], true, 0.8f));
  }
  EXPECT_FALSE(context_.state.right.candidate_poses.has_value());
}

TEST_F(ZephraHandStateTest, TheModelStateIsReachedOnlyThroughAZephraEstimator) {
  auto* model = zephra_model_state(context_.right.estimator.get());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->glove_id, "DEV1_RIGHT");
  EXPECT_FALSE(model->is_left);
  EXPECT_EQ(model->session.model_idx(), 11u);

  OtherEstimator other;
  EXPECT_EQ(zephra_model_state(&other), nullptr);
  EXPECT_EQ(zephra_model_state(nullptr), nullptr);
}

TEST_F(ZephraHandStateTest, AnUnknownModelMakesNoEstimatorAndSaysSo) {
  test_support::LogCapture log;
  EXPECT_EQ(make_zephra_hand_pose_estimator("DEV1_LEFT", true, 18), nullptr);
  EXPECT_NE(log.text().find("No hand-pose model for DEV1_LEFT, the hand stays at rest: Model 18 is not found"),
            std::string::npos)
      << log.text();
}

}  // namespace
}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
