/*
 * Checks the joystick's calibration steps and the mapping from raw positions to readings.
 * joystick_step collects centre and range in a draft and copies it into the config in use only at
 * the front point, so an abandoned calibration changes nothing. map_joystick measures from the
 * centre, scales each side by its own travel, applies the dead zone and turns the result so that
 * the front reads as up. Its readings stay finite and within -1 to 1 on both axes, even for
 * positions or calibrations that make little sense.
 */
#include "device/fennick/controller/joystick.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick::controller {
namespace {

// Centre 100/100, range 0..300 on x and 50..200 on y, front straight up.
JoystickConfig calibrated(float deadzone) {
  // The centre is off the middle on purpose: x has 200 units of travel to the right but 100 to the
  // left, and y has 100 up but 50 down. Scaling both sides alike would therefore fail.
  return {.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 200,
          .min_x = 0, .min_y = 50, .max_x = 300, .max_y = 200, .deadzone = deadzone};
}

TEST(FennickJoystick, CalibrationStepsRecordCentreRangeAndFrontAndLog) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  const JoystickConfig in_use;
  JoystickConfig c = in_use;
  std::optional<JoystickConfig> draft;
  auto phase = JoystickCalibrationPhase::Center;
  // A calibration step gives a default reading, so the stick reads as centred while it is being
  // calibrated.
  EXPECT_EQ(joystick_step(phase, c, draft, 500, 600, true), JoystickStep{});
  EXPECT_EQ(phase, JoystickCalibrationPhase::Range);
  ASSERT_TRUE(draft.has_value());
  // The centre sample also seeds all four limits, so later samples only have to widen them.
  EXPECT_EQ((std::array{draft->center_x, draft->center_y, draft->min_x, draft->max_x, draft->min_y, draft->max_y}),
            (std::array{500, 600, 500, 500, 600, 600}));
  // The limits grow from 500/600: this sample sets min_x to 100 and max_y to 900, and the next
  // sets max_x to 800. No y falls below 600, so min_y stays at the centre.
  joystick_step(phase, c, draft, 100, 900, true);
  joystick_step(phase, c, draft, 800, 650, true);
  EXPECT_EQ(phase, JoystickCalibrationPhase::Range);
  EXPECT_EQ((std::array{draft->min_x, draft->max_x, draft->min_y, draft->max_y}), (std::array{100, 800, 600, 900}));
  EXPECT_EQ(c, in_use);  // the calibration in use is untouched until the front point
  // Range takes any number of samples and does not end by itself; the phase has to be moved on
  // from outside.
  phase = JoystickCalibrationPhase::Front;
  // A single sample finishes the calibration: the draft becomes the config, is then emptied, and
  // the phase returns to Idle.
  EXPECT_EQ(joystick_step(phase, c, draft, 510, 880, false), (JoystickStep{.reading = {}, .completed = true}));
  EXPECT_EQ(phase, JoystickCalibrationPhase::Idle);
  EXPECT_FALSE(draft.has_value());
  EXPECT_EQ((std::array{c.center_x, c.center_y, c.min_x, c.max_x, c.min_y, c.max_y, c.front_x, c.front_y}),
            (std::array{500, 600, 100, 800, 600, 900, 510, 880}));
  // Calibration does not measure the dead zone, so the earlier setting has to survive the copy.
  EXPECT_EQ(c.deadzone, in_use.deadzone);
  const std::string text = log.text();
  EXPECT_NE(text.find("Joystick Calibration Left (Center) (x: 500, y: 600)"), std::string::npos) << text;
  EXPECT_NE(text.find("Joystick Calibration Right (Front) (x: 510, y: 880)"), std::string::npos) << text;
  EXPECT_NE(text.find("Joystick Calibration Right (Range) x 100..800, y 600..900"), std::string::npos) << text;
}

TEST(FennickJoystick, ACalibrationLeftBeforeTheFrontKeepsTheOneInUse) {
  JoystickConfig c = calibrated(0.0f);
  std::optional<JoystickConfig> draft;
  auto phase = JoystickCalibrationPhase::Center;
  joystick_step(phase, c, draft, 100, 100, true);
  // The draft's range is now a single point; had it been put into use, no travel would be left to
  // scale by.
  joystick_step(phase, c, draft, 100, 100, true);  // the stick never moved
  phase = JoystickCalibrationPhase::Idle;           // the page closed the calibration
  // With the phase set to Idle the leftover draft is ignored, and y reads (200 - 100) / 100 = 1 by
  // the old calibration.
  const JoystickStep step = joystick_step(phase, c, draft, 100, 200, true);
  EXPECT_EQ(c, calibrated(0.0f));
  EXPECT_FALSE(step.completed);
  EXPECT_NEAR(step.reading.y, 1.0f, 1e-6f);  // the stick still reads by the calibration in use
}

TEST(FennickJoystick, CentreFrontAndSideReadings) {
  struct Case {
    float deadzone;
    std::int32_t x, y;
    float ex, ey;
  };
  // Each side is divided by its own travel: x 200 gives 100 / 200 = 0.5, and y 75 gives -25 / 50 =
  // -0.5. With a dead zone of 0.5, that same 0.5 reads 0 while full travel still reaches 1.
  for (const Case& c : {Case{0.05f, 100, 100, 0.0f, 0.0f},
                        {0.0f, 100, 200, 0.0f, 1.0f},
                        {0.0f, 300, 100, 1.0f, 0.0f},
                        {0.0f, 0, 100, -1.0f, 0.0f},
                        {0.0f, 200, 100, 0.5f, 0.0f},
                        {0.0f, 100, 50, 0.0f, -1.0f},
                        {0.0f, 100, 75, 0.0f, -0.5f},
                        {0.5f, 300, 100, 1.0f, 0.0f},
                        {0.5f, 200, 100, 0.0f, 0.0f}}) {
    JoystickConfig config = calibrated(c.deadzone);
    std::optional<JoystickConfig> draft;
    auto phase = JoystickCalibrationPhase::Idle;
    const JoystickReading r = joystick_step(phase, config, draft, c.x, c.y, true).reading;
    // In the Idle phase a step only reads; it must leave the config as it was.
    EXPECT_EQ(config, calibrated(c.deadzone));
    EXPECT_NEAR(r.x, c.ex, 1e-6f) << c.x << "," << c.y;
    EXPECT_NEAR(r.y, c.ey, 1e-6f) << c.x << "," << c.y;
  }
}

TEST(FennickJoystick, BeyondTheCalibratedRangeBothEndsStopAtOne) {
  JoystickConfig c = calibrated(0.0f);
  // The raw ratio here would be 500 / 200 = 2.5, which is held at 1.
  EXPECT_EQ(map_joystick(c, 600, 100), (JoystickReading{1.0f, 0.0f}));
  EXPECT_EQ(map_joystick(c, -100, 100).x, -1.0f);
  EXPECT_EQ(map_joystick(c, 100, -400).y, -1.0f);
  const JoystickReading corner = map_joystick(c, -300, -400);  // beyond both minima: a diagonal
  // Each axis is bounded by itself: ratios of -4 and -10 give -1 and -1. Shrinking both by the
  // larger one would turn the diagonal into about -0.4 and -1.
  EXPECT_NEAR(corner.x, -1.0f, 1e-6f);
  EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
}

TEST(FennickJoystick, AnUncalibratedStickReadsWithinTheUnitSquareAtTheDefaults) {
  // The stored defaults count upwards from 100 while the wire's x is never positive: before
  // its first calibration a stick at rest lies below both minima of the default range.
  const JoystickConfig defaults;
  const JoystickReading rest = map_joystick(defaults, -1845, 1750);
  EXPECT_NEAR(rest.x, 0.0f, 1e-6f);
  EXPECT_EQ(rest.y, -1.0f);  // about -2.17 unbounded
  // The grid mixes both signs, zero and positions in and around the default range, so the bounds
  // are checked on each side of the centre.
  for (std::int32_t x : {-4095, -1845, -1, 0, 100, 1850, 3600, 4095}) {
    for (std::int32_t y : {-4095, 0, 100, 1750, 3600, 4095}) {
      const JoystickReading r = map_joystick(defaults, x, y);
      EXPECT_TRUE(r.x >= -1.0f && r.x <= 1.0f && r.y >= -1.0f && r.y <= 1.0f) << x << "," << y << " -> " << r.x
                                                                              << "," << r.y;
    }
  }
  // Inside the default range the mapping is as before: the front (along +x) reads straight up.
  const JoystickReading front = map_joystick(defaults, 3600, 1750);
  EXPECT_NEAR(front.x, 0.0f, 1e-6f);
  EXPECT_NEAR(front.y, 1.0f, 1e-6f);
}

TEST(FennickJoystick, TheFrontDirectionTurnsTheStickUp) {
  JoystickConfig c = calibrated(0.0f);
  // The front now lies along +x, so full travel to the right, which would read (1, 0) with the
  // front straight up, is turned to (0, 1).
  c.front_x = 300;  // front to the right
  c.front_y = 100;
  const JoystickReading r = map_joystick(c, 300, 100);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(FennickJoystick, DegenerateCalibrationsNeverReadNanOrInfinity) {
  struct Case {
    JoystickConfig config;
    const char* name;
  };
  JoystickConfig flat_x = calibrated(0.05f);
  // With max_x at the centre the right half has no travel, so dividing by it would be a division
  // by zero.
  flat_x.max_x = flat_x.center_x;
  JoystickConfig point = calibrated(0.05f);
  // Here the front also coincides with the centre, so there is no direction to turn by either.
  point.min_x = point.max_x = point.front_x = point.center_x;
  point.min_y = point.max_y = point.front_y = point.center_y;
  JoystickConfig full_dead = calibrated(1.0f);
  // Every ordered comparison with NaN is false, so a NaN dead zone can slip through a simple range
  // check.
  JoystickConfig nan_dead = calibrated(std::nanf(""));
  for (const Case& c : {Case{flat_x, "zero half-axis"},
                        {point, "no travel at all"},
                        {full_dead, "dead zone 1"},
                        {nan_dead, "dead zone NaN"}}) {
    // The positions include the centre itself, both sides of it and an off-axis point, so each
    // degenerate half is entered at least once.
    for (auto [x, y] : {std::pair{100, 100}, {300, 100}, {0, 0}, {150, 200}, {100, 50}}) {
      const JoystickReading r = map_joystick(c.config, x, y);
      EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << c.name << " " << x << "," << y;
    }
  }
  EXPECT_EQ(map_joystick(flat_x, 300, 100), JoystickReading{});  // the flat side reads 0
  // A dead zone of 1 swallows even full travel: position 300 is a ratio of exactly 1 and still
  // reads 0.
  EXPECT_EQ(map_joystick(full_dead, 300, 100), JoystickReading{});
  EXPECT_EQ(full_dead.deadzone, 1.0f);  // the stored value stays as given
}

}  // namespace
}  // namespace tessaron::device::fennick::controller
