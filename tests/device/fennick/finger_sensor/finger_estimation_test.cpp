/*
 * Checks the two calculations on either side of the finger model. The first turns a sensor frame
 * and a calibration into the model's inputs: it normalises each channel, curves channel 0 and
 * spreads the channels by a table. The second blends those inputs with the model's outputs into
 * the finger values, the thumb's three first. No model is run; the tests supply its outputs
 * themselves.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "device/fennick/finger_sensor/finger_estimation.hpp"

namespace tessaron::device::fennick {
namespace {

// Every channel straight at 100 and bent at 900. The thumb channels 8 and 9 are
// normalised from the bend value to the straight one: they read 1 at 100 and 0 at 900.
CalibrationResult calibration() {
  CalibrationResult result;
  result.pose_straight.fill(100.0f);
  result.pose_bend.fill(900.0f);
  return result;
}

FingerSensorFrame frame_of(float value) {
  FingerSensorFrame frame;
  frame.fill(value);
  return frame;
}

// Model input j of a frame whose channels are all `value`, except `channel` set to `at`.
FingerModelValues input_with(std::size_t channel, float at, float value = 100.0f) {
  auto frame = frame_of(value);
  frame[channel] = at;
  return fennick_finger_model_input(frame, calibration());
}

TEST(FennickFingerInput, ChannelsFeedTheirInputsByTheTable) {
  // Each channel gets its own fraction, so an input fed from the wrong channel shows up as a wrong
  // value.
  const std::array<float, finger_sensor::kChannelCount> fractions{0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  FingerSensorFrame frame;
  for (std::size_t c = 0; c < finger_sensor::kChannelCount; ++c) {
    // Undoes the normalisation to get raw values: fraction 0.5 becomes 500 on channel 5, while 0.8
    // on thumb channel 8 becomes 900 - 640 = 260.
    frame[c] = c >= 8 ? 900.0f - 800.0f * fractions[c] : 100.0f + 800.0f * fractions[c];
  }
  const auto input = fennick_finger_model_input(frame, calibration());
  auto normalised = fractions;
  // The exponent is 0.5 * 0.1 + 0.5 = 0.55, which lifts 0.05 to about 0.19.
  normalised[0] = std::pow(fractions[0], 0.5f * fractions[1] + 0.5f);
  for (std::size_t j = 0; j < kModelValueCount; ++j) {
    EXPECT_NEAR(input[j], normalised[kFennickFingerInputTable[j]], 1e-6f) << "input " << j;
  }
}

TEST(FennickFingerInput, NormalisedValuesAreClampedAndMirroredForTheThumb) {
  struct Case {
    std::size_t channel;
    float raw;
    float expected;  // the channel's normalised value
  };
  // Raw 300 on channel 5 is (300 - 100) / 800 = 0.25, and 700 on thumb channel 9 is (900 - 700) /
  // 800 = 0.25. Values beyond either end stay at 0 or 1.
  const Case cases[] = {
      {5, 900.0f, 1.0f},  {5, 2000.0f, 1.0f}, {5, 100.0f, 0.0f}, {5, -50.0f, 0.0f}, {5, 300.0f, 0.25f},
      {8, 100.0f, 1.0f},  {8, -500.0f, 1.0f}, {8, 900.0f, 0.0f}, {8, 2000.0f, 0.0f}, {9, 700.0f, 0.25f},
  };
  for (const auto& c : cases) {
    const auto input = input_with(c.channel, c.raw, c.channel >= 8 ? 900.0f : 100.0f);
    for (std::size_t j = 0; j < kModelValueCount; ++j) {
      if (kFennickFingerInputTable[j] == c.channel) {
        EXPECT_FLOAT_EQ(input[j], c.expected) << c.channel << " " << c.raw;
      }
    }
  }
}

TEST(FennickFingerInput, EqualStraightAndBendOrANonFiniteValueGivesZero) {
  // Straight and bend are equal, so the span to divide by is 0; each input must then be 0,
  // whatever the raw value.
  CalibrationResult uncalibrated;  // both vectors 0
  for (float raw : {0.0f, 500.0f, -3.0f}) {
    for (float v : fennick_finger_model_input(frame_of(raw), uncalibrated)) EXPECT_EQ(v, 0.0f) << raw;
  }
  // Infinity also gives 0 and is not clamped to 1, so a plain clamp would not be enough.
  for (float raw : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    const auto input = input_with(5, raw);
    EXPECT_EQ(input[4], 0.0f) << raw;
    EXPECT_EQ(input[5], 0.0f) << raw;
  }
}

// Channel 0 (little finger, inputs 10 and 11) is raised to 0.5 * n1 + 0.5.
TEST(FennickFingerInput, ChannelZeroIsCurvedByChannelOne) {
  struct Case {
    float n0, n1, expected;
  };
  // With n1 at 0 the exponent is 0.5, so 0.25 becomes its root 0.5; with n1 at 1 it is 1 and 0.25
  // stays. The ends 0 and 1 are unchanged by the curve.
  const Case cases[] = {{0.0f, 0.3f, 0.0f}, {1.0f, 0.7f, 1.0f}, {0.25f, 0.0f, 0.5f}, {0.25f, 1.0f, 0.25f}};
  for (const auto& c : cases) {
    auto frame = frame_of(100.0f);
    frame[0] = 100.0f + 800.0f * c.n0;
    frame[1] = 100.0f + 800.0f * c.n1;
    const auto input = fennick_finger_model_input(frame, calibration());
    EXPECT_FLOAT_EQ(input[10], c.expected) << c.n0 << " " << c.n1;
    EXPECT_FLOAT_EQ(input[11], c.expected) << c.n0 << " " << c.n1;
    // Channel 1 itself passes through uncurved.
    EXPECT_FLOAT_EQ(input[9], c.n1);
  }
}

TEST(FennickFingerValues, HalfOutputsAndZeroInputsGiveFourTenthsInTheSolversOrder) {
  FingerModelValues input{};
  FingerModelValues output;
  // With inputs of 0 only the model's share counts: 0.8 * 0.5 = 0.4. The thumb values scale this
  // by 0.2, 1.2 and 1.5.
  output.fill(0.5f);
  const auto values = fennick_finger_values(input, output);
  EXPECT_FLOAT_EQ(values[0], 0.2f * 0.4f);
  EXPECT_FLOAT_EQ(values[1], 1.2f * 0.4f);
  EXPECT_FLOAT_EQ(values[2], 1.5f * 0.4f);
  for (std::size_t j = 3; j < values.size(); ++j) EXPECT_FLOAT_EQ(values[j], 0.4f) << j;
}

TEST(FennickFingerValues, BlendWeightsAreKeptToTheBit) {
  FingerModelValues input;
  input.fill(1.0f);
  const auto blended = fennick_finger_values(input, FingerModelValues{});
  // Value 3 is r[0] = w * 1 + 0.8 * 0: the input's weight itself.
  EXPECT_EQ(blended[3], std::nextafter(0.2f, 0.0f));
  FingerModelValues output;
  output.fill(1.0f);
  EXPECT_EQ(fennick_finger_values(FingerModelValues{}, output)[3], 0.8f);
}

// The thumb comes from model values 12 and 13; its second value saturates at r12 = 1/1.2,
// its third at r13 = 1/1.5; model value 14 is not used.
TEST(FennickFingerValues, ThumbValuesSaturate) {
  struct Case {
    float r12, r13;
    std::array<float, 3> thumb;
  };
  // In the first row r12 gives 0.2 * 0.5 = 0.1 and 1.2 * 0.5 = 0.6, and r13 gives 1.5 * 0.5 =
  // 0.75. In the last row 1.14 and 1.35 are both cut to 1, while the first value goes on rising to
  // 0.19.
  const Case cases[] = {{0.5f, 0.5f, {0.1f, 0.6f, 0.75f}},
                        {1.0f / 1.2f, 1.0f / 1.5f, {0.2f / 1.2f, 1.0f, 1.0f}},
                        {0.95f, 0.9f, {0.19f, 1.0f, 1.0f}}};
  for (const auto& c : cases) {
    FingerModelValues output{};
    // The inputs are 0, so dividing by the output weight of 0.8 makes the blended value come out
    // as r12 or r13.
    output[12] = c.r12 / 0.8f;
    output[13] = c.r13 / 0.8f;
    // Deliberately not 0: if this value were used, one of the results expected to be exact would
    // change.
    output[14] = 0.9f;
    const auto values = fennick_finger_values(FingerModelValues{}, output);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(values[k], c.thumb[k], 1e-6f) << c.r12 << " " << k;
    for (std::size_t j = 3; j < values.size(); ++j) EXPECT_EQ(values[j], 0.0f) << j;
  }
}

}  // namespace
}  // namespace tessaron::device::fennick
