/*
 * Checks how a sheet reading and a calibration become fifteen finger joints and a thumb value. The
 * helpers put one value on every channel, so the joints expected from the sensors follow from a
 * single curve value, which curve() works out apart from the code under test. Further cases add
 * controller input, broken numbers and a second reading. Joint indices keep one layout: thumb 0 to
 * 2, index 3 to 5, middle 6 to 8, ring 9 to 11, little 12 to 14.
 */
#include "device/verlane/context/estimator.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

namespace tessaron::device::verlane {
namespace {

using shared::components::controller::ButtonState;

constexpr float kPi = std::numbers::pi_v<float>;

// The curve and the channel position written out again, in single precision.
float curve(float r, float s, float b) {
  // The position runs in a straight line from -3 at the straight pose to 3 at the bent one: with
  // poses 100 and 1000, a reading of 550 gives 450 * 6 / 900 - 3 = 0. Poses less than 0.0001 apart
  // would mean dividing by almost nothing, so they get the middle, 0.
  const float m = std::fabs(s - b) < 0.0001f ? 0.0f : (r - s) * 6.0f / (b - s) - 3.0f;
  return 1.1020663f - 1.1569349f / (1.0f + std::exp(m));
}

CalibrationResult calibration(float straight, float bend) {
  CalibrationResult c;
  c.pose_straight.fill(straight);
  c.pose_bend.fill(bend);
  return c;
}

std::deque<SheetReading> reading(float value) {
  SheetReading r{};
  r.fill(value);
  return {r};
}

VerlaneFingerEstimate estimate(const std::deque<SheetReading>& samples, const CalibrationResult& c,
                               const GeneralControllerState& controller = {}, bool is_vr_input_recent = true) {
  auto e = estimate_verlane_finger_values(samples, controller, c, is_vr_input_recent);
  EXPECT_TRUE(e.has_value());
  return e.value_or(VerlaneFingerEstimate{});
}

// The raw joints of the five fingers from one curve value shared by every channel.
FingerFlexValues uniform_joints(float c) {
  // The two shares add up to c, apart from rounding. For c = pi/3, about 1.047, the 0.6 joints
  // come to 0.628, and the middle joints of ring and little, halfway between their neighbours, to
  // 0.838.
  const float little_j1 = 0.7f * c + 0.3f * c;
  return {c,         c,                               c,          c, 0.6f * c, 0.6f * c, c, 0.6f * c, 0.6f * c,
          c,         (c + 0.6f * c) * 0.5f,           0.6f * c,   little_j1, (little_j1 + 0.6f * c) * 0.5f,
          0.6f * c};
}

void expect_joints(const FingerFlexValues& actual, const FingerFlexValues& expected) {
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "joint " << i;
}

TEST(VerlaneEstimator, NoReadingGivesNoEstimate) {
  EXPECT_FALSE(estimate_verlane_finger_values({}, {}, calibration(100, 1000), true).has_value());
}

TEST(VerlaneEstimator, TheCurvePassesZeroAtStraightPiOverSixInTheMiddleAndPiOverThreeAtBend) {
  EXPECT_NEAR(sheet_sigmoid(-3.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(sheet_sigmoid(0.0f), kPi / 6.0f, 1e-6f);
  EXPECT_NEAR(sheet_sigmoid(3.0f), kPi / 3.0f, 1e-6f);
  // The poses at -3 and 3 are not the curve's limits. A reading straighter than the calibrated
  // pose goes below zero, here to about -0.034, and one bent far past it levels off at 1.1020663,
  // because the fraction fades to nothing.
  EXPECT_LT(sheet_sigmoid(-4.0f), 0.0f);
  EXPECT_NEAR(sheet_sigmoid(40.0f), 1.1020663f, 1e-6f);
  EXPECT_EQ(sheet_channel_position(500.0f, 300.0f, 300.00005f), 0.0f);
}

struct UniformCase {
  const char* name;
  float reading;
  float straight;
  float bend;
  float expected_curve;  // what every channel reads, to the Part's meaning
};

// A reading equal to the straight one, to the bent one, and an all-zero (degenerate) calibration.
const UniformCase kUniformCases[] = {
    {"straight", 100.0f, 100.0f, 1000.0f, 0.0f},
    {"bent", 1000.0f, 100.0f, 1000.0f, kPi / 3.0f},
    {"degenerate", 4321.0f, 0.0f, 0.0f, kPi / 6.0f},
};

TEST(VerlaneEstimator, UniformReadingsFollowThePairTableWithTheSensorValuesWhileVrInputIsRecent) {
  for (const UniformCase& c : kUniformCases) {
    SCOPED_TRACE(c.name);
    const float raw = curve(c.reading, c.straight, c.bend);
    EXPECT_NEAR(raw, c.expected_curve, 1e-6f);
    // At the straight pose the curve hits zero only to within rounding, so a tiny negative has to
    // become 0 here as it does in the sensor joints.
    const float clamped = std::max(raw, 0.0f);
    const VerlaneFingerEstimate e = estimate(reading(c.reading), calibration(c.straight, c.bend));
    FingerFlexValues expected = uniform_joints(clamped);
    expected[0] = expected[1] = expected[2] = clamped;  // an idle controller leaves the thumb on its sensor
    expect_joints(e.joints, expected);
    EXPECT_FLOAT_EQ(e.thumb_sensor, clamped);
  }
}

TEST(VerlaneEstimator, WithoutRecentVrInputIndexAndMiddleStayUnderTheirCapsOrFollowTriggerAndGrip) {
  const auto bent = reading(1000.0f);
  const CalibrationResult c = calibration(100.0f, 1000.0f);
  const float outer = 0.6f * curve(1000.0f, 100.0f, 1000.0f);  // the outer joints, under both caps
  const VerlaneFingerEstimate capped = estimate(bent, c, {}, false);
  // Fully bent, the first joints would be about 1.047 and the outer ones 0.628. The index cap of
  // 0.5 cuts all three joints, while the middle cap of 0.7 cuts only the first and lets 0.628
  // through.
  const std::array<float, 6> index_and_middle = {0.5f, 0.5f, 0.5f, 0.7f, outer, outer};
  for (std::size_t j = 0; j < index_and_middle.size(); ++j)
    EXPECT_FLOAT_EQ(capped.joints[3 + j], index_and_middle[j]) << "joint " << 3 + j;

  GeneralControllerState pulled;
  pulled.trigger = {ButtonState::Touched, 0.4f};
  pulled.grip.value = 0.5f;
  const VerlaneFingerEstimate mixed = estimate(bent, c, pulled, false);
  // The controls raise a finger from its cap towards 1: trigger 0.4 gives 0.7 and grip 0.5 gives
  // 0.85. All three joints of the finger share that value, so the sheet's 0.628 no longer shows.
  for (std::size_t j = 3; j < 6; ++j) EXPECT_FLOAT_EQ(mixed.joints[j], 0.5f + 0.5f * 0.4f);
  for (std::size_t j = 6; j < 9; ++j) EXPECT_FLOAT_EQ(mixed.joints[j], 0.7f + 0.3f * 0.5f);

  // With recent VR input the same controller leaves the sheet's values.
  const VerlaneFingerEstimate recent = estimate(bent, c, pulled, true);
  EXPECT_FLOAT_EQ(recent.joints[3], curve(1000.0f, 100.0f, 1000.0f));
  EXPECT_FLOAT_EQ(recent.joints[6], curve(1000.0f, 100.0f, 1000.0f));
}

struct ThumbCase {
  const char* name;
  GeneralControllerState controller;
  std::array<float, 3> thumb;  // NaN: the sensor's value
};

GeneralControllerState with(void (*set)(GeneralControllerState&)) {
  GeneralControllerState c;
  set(c);
  return c;
}

constexpr float kSensor = std::numeric_limits<float>::quiet_NaN();

// Rows that hold two controls show which one wins: joystick before b, b before a, and either
// button before the trackpad. A touched trackpad moves the thumb, but a pressed one leaves it on
// the sensor. The -0.2 in the first row would be lost if controller values were clamped at zero.
const ThumbCase kThumbCases[] = {
    {"joystick touched, y 1", with([](auto& c) { c.joystick = {ButtonState::Touched, 0.0f, 1.0f}; }), {0.8f, 0.7f, -0.2f}},
    {"joystick over b", with([](auto& c) { c.joystick.button = ButtonState::Pressed; c.button_b = ButtonState::Pressed; }), {0.8f, 0.8f, 0.3f}},
    {"b pressed over a", with([](auto& c) { c.button_b = ButtonState::Pressed; c.button_a = ButtonState::Pressed; }), {0.9f, 0.9f, 0.3f}},
    {"b touched over trackpad", with([](auto& c) { c.button_b = ButtonState::Touched; c.trackpad.button = ButtonState::Touched; }), {0.8f, 0.8f, 0.1f}},
    {"a pressed", with([](auto& c) { c.button_a = ButtonState::Pressed; }), {0.9f, 0.9f, 0.5f}},
    {"a touched over trackpad", with([](auto& c) { c.button_a = ButtonState::Touched; c.trackpad.button = ButtonState::Touched; }), {0.8f, 0.8f, 0.3f}},
    {"trackpad touched", with([](auto& c) { c.trackpad.button = ButtonState::Touched; }), {0.8f, 0.8f, 0.3f}},
    {"trackpad pressed", with([](auto& c) { c.trackpad.button = ButtonState::Pressed; }), {kSensor, kSensor, kSensor}},
    {"idle", {}, {kSensor, kSensor, kSensor}},
};

TEST(VerlaneEstimator, TheThumbTakesTheFirstHeldControlInOrderUnclamped) {
  const float sensor = kPi / 6.0f;  // the all-zero calibration's value
  for (const ThumbCase& c : kThumbCases) {
    SCOPED_TRACE(c.name);
    const VerlaneFingerEstimate e = estimate(reading(500.0f), calibration(0.0f, 0.0f), c.controller);
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(e.joints[j], std::isnan(c.thumb[j]) ? sensor : c.thumb[j], 1e-6f) << "joint " << j;
    }
    EXPECT_NEAR(e.thumb_sensor, sensor, 1e-6f);
  }
}

TEST(VerlaneEstimator, ANotANumberFeedsZeroToItsJointsOnlyAndUnusedChannelsChangeNothing) {
  CalibrationResult c = calibration(100.0f, 1000.0f);
  c.pose_bend[3] = std::numeric_limits<float>::quiet_NaN();  // ring's channel
  c.pose_straight[2] = std::numeric_limits<float>::quiet_NaN();  // ring's unused one
  c.pose_bend[7] = std::numeric_limits<float>::infinity();      // index's unused one
  const VerlaneFingerEstimate e = estimate(reading(1000.0f), c);
  // Exactly 0 is expected, not the pi/6 of a degenerate calibration. The bad numbers on channels 2
  // and 7 reach no joint, so everything else stays finite and fully bent.
  for (std::size_t j = 9; j < 12; ++j) EXPECT_EQ(e.joints[j], 0.0f) << "ring joint " << j;
  for (float v : e.joints) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(e.joints[3], curve(1000.0f, 100.0f, 1000.0f));
  EXPECT_FLOAT_EQ(e.joints[12], curve(1000.0f, 100.0f, 1000.0f));
}

TEST(VerlaneEstimator, OnlyTheNewestReadingCounts) {
  std::deque<SheetReading> samples = reading(1000.0f);
  // Appending puts the straight reading, 100, behind 1000, so the newest one is at the front.
  // Taking the back instead would give 0 where pi/3 is expected.
  samples.push_back(reading(100.0f).front());
  const VerlaneFingerEstimate e = estimate(samples, calibration(100.0f, 1000.0f));
  EXPECT_NEAR(e.thumb_sensor, kPi / 3.0f, 1e-6f);
}

}  // namespace
}  // namespace tessaron::device::verlane
