/*
 * Checks how trigger travel, finger bends and stick positions become controller values, and how
 * calibration fills the configurations behind them. The value functions are fed a configuration
 * and a raw reading and compared with worked numbers, including ranges of zero width that must not
 * produce NaN or infinity. Stick calibration is a sequence over a phase and a draft: the centre
 * opens the draft, the range widens it, and the front puts it into use. The caller has to set the
 * front phase itself; until that step the configuration in use stays as it was.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "device/fennick2/controller/analog_trigger.hpp"
#include "device/fennick2/controller/grip.hpp"
#include "device/fennick2/controller/joystick.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::controller {
namespace {

// Expected values from the curve a = ln(1 + 5(e^(2v) - 1) / 6.389056) / 1.7917595
// evaluated in float32 with numpy.
TEST(AnalogTrigger, UncalibratedAndCalibratedTravel) {
  // Without a configuration the travel rises from 89 to 122, stays full up to 176 and falls back
  // to zero at 204. Raw 100 gives v = 11 / 33 and raw 190 gives v = 14 / 28 = 0.5, which the curve
  // turns into 0.3097 and 0.4756.
  struct Case { std::optional<TriggerConfig> config; std::uint32_t raw; float expected; };
  // Each end is moved inwards by 5, so 105 reads 0 and 195 reads 1. Raw 120 gives v = 15 / 90.
  const TriggerConfig calibrated{.min = 100, .max = 200};
  // With the ends swapped the same formula runs backwards: raw 150 gives (150 - 205) / (95 - 205)
  // = 0.5, and 205 is the zero end.
  const TriggerConfig reversed{.min = 200, .max = 100};
  for (const Case& c : {Case{std::nullopt, 89, 0.0f}, {std::nullopt, 100, 0.30966952f}, {std::nullopt, 122, 1.0f},
                        {std::nullopt, 149, 1.0f}, {std::nullopt, 176, 1.0f}, {std::nullopt, 190, 0.4755998f},
                        {std::nullopt, 204, 0.0f}, {std::nullopt, 0, 0.0f}, {calibrated, 105, 0.0f},
                        {calibrated, 150, 0.4755998f}, {calibrated, 195, 1.0f}, {calibrated, 120, 0.15053529f},
                        {reversed, 150, 0.4755998f}, {reversed, 205, 0.0f}}) {
    EXPECT_NEAR(analog_trigger_value(c.config, c.raw, false), c.expected, 1e-6f) << c.raw;
  }
}

TEST(AnalogTrigger, ComputesInSinglePrecision) {
  // v = 9 / 90: float32 gives 0.089181766, the double formula rounded at the end 0.089181796.
  const float a = analog_trigger_value(TriggerConfig{.min = 100, .max = 200}, 114, false);
  // The comparison is exact because the two results differ by about 3e-8, which the 1e-6 tolerance
  // of the table above would hide.
  EXPECT_EQ(a, 0.0891817659f);
  const double v = 0.1;
  const float via_double = static_cast<float>(std::log(1 + 5 * (std::exp(2 * v) - 1) / 6.389056) / 1.7917595);
  // Confirms that this input does tell the two ways of computing apart; if they agreed, the exact
  // check would prove nothing about precision.
  EXPECT_NE(a, via_double);
}

TEST(AnalogTrigger, SwitchReadsFullAndEqualEndsReadZero) {
  // Raw 0 reads 0 without the switch, so the full value comes from the switch alone.
  EXPECT_EQ(analog_trigger_value(std::nullopt, 0, true), 1.0f);
  // hi = lo: max - 5 == min + 5.
  EXPECT_EQ(analog_trigger_value(TriggerConfig{.min = 100, .max = 110}, 300, false), 0.0f);
  // Equal ends do not give a zero range: after the inset they are 105 and 95, so the divisor is
  // -10.
  EXPECT_TRUE(std::isfinite(analog_trigger_value(TriggerConfig{.min = 100, .max = 100}, 100, false)));
}

// The first instruction creates the record with the other end at 0, and the second fills that end
// while keeping the first. After Min alone the ends are 80 and 0, a reversed range until Max is
// recorded.
TEST(AnalogTrigger, CalibrationCreatesTheRecordAtTheOtherEndZero) {
  std::optional<TriggerConfig> config;
  apply_trigger_calibration(TriggerCalibrationInstruction::Max, config, 210);
  EXPECT_EQ(config, (TriggerConfig{.min = 0, .max = 210}));
  apply_trigger_calibration(TriggerCalibrationInstruction::Min, config, 90);
  EXPECT_EQ(config, (TriggerConfig{.min = 90, .max = 210}));
  std::optional<TriggerConfig> fresh;
  apply_trigger_calibration(TriggerCalibrationInstruction::Min, fresh, 80);
  EXPECT_EQ(fresh, (TriggerConfig{.min = 80, .max = 0}));
}

// Bends the middle, ring and little fingers alike. The third joint is fixed at 0.9, a value the
// grip formula leaves out, so a reading that used it would miss the expected numbers.
shared::components::pose::HandSkeleton bent(float mcp, float pip) {
  shared::components::pose::HandSkeleton pose;
  for (auto* finger : {&pose.middle, &pose.ring, &pose.little}) finger->flex = {mcp, pip, 0.9f};
  return pose;
}

TEST(Grip, ValueAndForceFromTheWeightedBends) {
  // b = 0.4 mcp + 0.6 pip; g = sqrt(b) (weights sum to 1); t = 0.5, m = 0.75.
  struct Case { float mcp, pip; GripReading expected; };
  // The value runs from t to m and the force from m to 1. For g = 0.625 the value is 0.125 / 0.25
  // = 0.5 with no force yet; for g = 0.875 the value is capped at 1 and the force is 0.125 / 0.25
  // = 0.5. A negative bend has no real square root, hence the NaN row.
  for (const Case& c : {Case{0.0f, 0.0f, {0.0f, 0.0f}}, {0.25f, 0.25f, {0.0f, 0.0f}},   // g = 0.5
                        {0.390625f, 0.390625f, {0.5f, 0.0f}},                          // g = 0.625
                        {0.765625f, 0.765625f, {1.0f, 0.5f}},                          // g = 0.875
                        {1.0f, 1.0f, {1.0f, 1.0f}}, {-1.0f, -1.0f, {0.0f, 0.0f}}}) {   // NaN reads 0
    const GripReading r = grip_reading(bent(c.mcp, c.pip), 0.4f, 0.5f);
    EXPECT_NEAR(r.value, c.expected.value, 1e-5f) << c.mcp;
    EXPECT_NEAR(r.force, c.expected.force, 1e-5f) << c.mcp;
  }
  // A threshold of 1 makes t and m both 1, so neither range has any width to divide by.
  const GripReading full_threshold = grip_reading(bent(1.0f, 1.0f), 0.4f, 1.0f);
  EXPECT_TRUE(std::isfinite(full_threshold.value) && std::isfinite(full_threshold.force));
}

TEST(Joystick, MapsTheCalibratedFrontToStraightUp) {
  const JoystickConfig c{};  // centre (146, 135), front (255, 120)
  // Negative and positive zero compare equal, so the sign of a zero is not part of this check.
  EXPECT_EQ(map_joystick(c, 146, 135), (JoystickReading{-0.0f, 0.0f}));
  // The front point lies 109 to the side of the centre and 15 below it, yet it has to read as
  // straight up: the mapping turns the stick's axes by the angle of the calibrated front.
  const JoystickReading toward_front = map_joystick(c, 255, 120);
  EXPECT_NEAR(toward_front.x, 0.0f, 1e-6f);
  EXPECT_GT(toward_front.y, 0.9f);
  // Opposite the front reads down, a quarter turn reads sideways.
  const JoystickConfig up_front{.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 200, .min_x = 0,
                                .min_y = 0, .max_x = 200, .max_y = 200, .deadzone = 0.0f};
  const JoystickReading down = map_joystick(up_front, 100, 0);
  EXPECT_NEAR(down.x, 0.0f, 1e-6f);
  EXPECT_NEAR(down.y, -1.0f, 1e-6f);
  // The point lies on the raw positive x side but reads -1, since the angle is measured from the
  // front direction and X carries a minus sign.
  const JoystickReading side = map_joystick(up_front, 200, 100);
  EXPECT_NEAR(side.x, -1.0f, 1e-6f);  // X = -r cos(angle)
  EXPECT_NEAR(side.y, 0.0f, 1e-6f);
  // Half way with a dead zone of 0.2: (0.5 - 0.2) / 0.8.
  const JoystickConfig with_deadzone{.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 200, .min_x = 0,
                                     .min_y = 0, .max_x = 200, .max_y = 200, .deadzone = 0.2f};
  EXPECT_NEAR(map_joystick(with_deadzone, 100, 150).y, 0.375f, 1e-6f);
}

TEST(Joystick, RangesWithoutMovementAndAFullDeadZoneStayFinite) {
  struct Case { JoystickConfig config; std::int32_t x, y; };
  // No axis has any travel, and the front coincides with the centre, so neither a scale nor a
  // direction can be derived from it.
  const JoystickConfig no_range{.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 100, .min_x = 100,
                                .min_y = 100, .max_x = 100, .max_y = 100, .deadzone = 0.1f};
  JoystickConfig full_deadzone{};
  // A dead zone of 1 leaves 1 - 1 = 0 as the divisor of the rescaling.
  full_deadzone.deadzone = 1.0f;
  for (const Case& c : {Case{no_range, 180, 20}, {no_range, 100, 100}, {full_deadzone, 255, 255},
                        {full_deadzone, 146, 135}}) {
    const JoystickReading r = map_joystick(c.config, c.x, c.y);
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << c.x;
    EXPECT_LE(std::fabs(r.x), 1.0f);
  }
  EXPECT_EQ(map_joystick(full_deadzone, 255, 255), (JoystickReading{}));
}

TEST(Joystick, CalibrationRecordsCentreRangeAndFront) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  JoystickConfig c{};
  std::optional<JoystickConfig> draft;
  JoystickCalibrationPhase phase = JoystickCalibrationPhase::Center;
  // The centre sample opens the draft and moves the phase on by itself. The lower limits start at
  // the centre, here y = 130, and are pulled outwards from there.
  EXPECT_FALSE(joystick_step(phase, c, draft, 120, 130, true).completed);
  EXPECT_EQ(phase, JoystickCalibrationPhase::Range);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->center_x, 120);
  EXPECT_EQ(draft->min_y, 130);
  // The two samples are opposite corners: together they leave x at 10..240 and y at 5..250. The
  // range phase does not end by itself, as the stick may still reach further out, and the reading
  // stays at zero meanwhile.
  for (auto [x, y] : {std::pair{10u, 250u}, {240u, 5u}}) {
    const JoystickStep step = joystick_step(phase, c, draft, x, y, true);
    EXPECT_EQ(step.reading, JoystickReading{});
  }
  EXPECT_EQ(phase, JoystickCalibrationPhase::Range);
  // The range ends ("Idle") before the front is taken; the stick then maps with what is in use.
  phase = JoystickCalibrationPhase::Idle;
  // The default centre reads zero, which it would not do if the unfinished draft were already in
  // use.
  EXPECT_EQ(joystick_step(phase, c, draft, 146, 135, true).reading, JoystickReading{});
  EXPECT_EQ(c, JoystickConfig{});
  phase = JoystickCalibrationPhase::Front;
  // The front sample finishes the draft: it becomes the configuration in use, the draft is emptied
  // and the phase returns to idle.
  EXPECT_TRUE(joystick_step(phase, c, draft, 125, 240, true).completed);
  EXPECT_EQ(phase, JoystickCalibrationPhase::Idle);
  EXPECT_FALSE(draft.has_value());
  EXPECT_EQ(c.center_x, 120);
  EXPECT_EQ((std::array{c.min_x, c.max_x, c.min_y, c.max_y, c.front_x, c.front_y}),
            (std::array{10, 240, 5, 250, 125, 240}));
  const std::string text = log.text();
  EXPECT_NE(text.find("Joystick Calibration Left (Center) (x: 120, y: 130)"), std::string::npos) << text;
  EXPECT_NE(text.find("Joystick Calibration Left (Front) (x: 125, y: 240)"), std::string::npos);
  EXPECT_NE(text.find("Joystick Calibration Left (Range) x 10..240, y 5..250"), std::string::npos);
  // Idle maps the reading.
  EXPECT_GT(joystick_step(phase, c, draft, 125, 240, true).reading.y, 0.9f);
}

TEST(Joystick, ACalibrationLeftBeforeItsFrontKeepsTheOneInUse) {
  const JoystickConfig in_use{};
  JoystickConfig c = in_use;
  std::optional<JoystickConfig> draft;
  JoystickCalibrationPhase phase = JoystickCalibrationPhase::Center;
  // The draft now holds a new centre and range but no front. Mapping with it would use a direction
  // that does not belong to them, so it must stay out of use.
  joystick_step(phase, c, draft, 120, 130, true);
  joystick_step(phase, c, draft, 10, 250, true);
  phase = JoystickCalibrationPhase::Idle;  // the dialog closed after the range
  EXPECT_EQ(c, in_use);
  // The stick still reads: pushed to the old front point it points forward.
  EXPECT_GT(joystick_step(phase, c, draft, static_cast<std::uint32_t>(in_use.front_x),
                          static_cast<std::uint32_t>(in_use.front_y), true).reading.y, 0.9f);
}

}  // namespace
}  // namespace tessaron::device::fennick2::controller
