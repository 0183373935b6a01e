#include "device/fennick/controller/joystick.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick::controller {
namespace {

// Centre 100/100, range 0..300 on x and 50..200 on y, front straight up.
JoystickConfig calibrated(float deadzone) {
  return {.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 200,
          .min_x = 0, .min_y = 50, .max_x = 300, .max_y = 200, .deadzone = deadzone};
}

TEST(FennickJoystick, CalibrationStepsRecordCentreRangeAndFrontAndLog) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  JoystickConfig c;
  EXPECT_EQ(apply_joystick_calibration(JoystickCalibrationPhase::Center, 500, 600, true, c), JoystickReading{});
  EXPECT_EQ((std::array{c.center_x, c.center_y, c.min_x, c.max_x, c.min_y, c.max_y}),
            (std::array{500, 600, 500, 500, 600, 600}));
  apply_joystick_calibration(JoystickCalibrationPhase::Range, 100, 900, true, c);
  apply_joystick_calibration(JoystickCalibrationPhase::Range, 800, 650, true, c);
  EXPECT_EQ((std::array{c.min_x, c.max_x, c.min_y, c.max_y}), (std::array{100, 800, 600, 900}));
  EXPECT_EQ(apply_joystick_calibration(JoystickCalibrationPhase::Front, 510, 880, false, c), JoystickReading{});
  EXPECT_EQ(c.front_x, 510);
  EXPECT_EQ(c.front_y, 880);
  const std::string text = log.text();
  EXPECT_NE(text.find("Joystick Calibration Left (Center) (x: 500, y: 600)"), std::string::npos) << text;
  EXPECT_NE(text.find("Joystick Calibration Right (Front) (x: 510, y: 880)"), std::string::npos) << text;
  EXPECT_NE(text.find("Joystick Calibration Right (Range) x 100..800, y 600..900"), std::string::npos) << text;
}

TEST(FennickJoystick, CentreFrontAndSideReadings) {
  struct Case {
    float deadzone;
    std::int32_t x, y;
    float ex, ey;
  };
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
    const JoystickReading r = apply_joystick_calibration(JoystickCalibrationPhase::Idle, c.x, c.y, true, config);
    EXPECT_EQ(config, calibrated(c.deadzone));
    EXPECT_NEAR(r.x, c.ex, 1e-6f) << c.x << "," << c.y;
    EXPECT_NEAR(r.y, c.ey, 1e-6f) << c.x << "," << c.y;
  }
}

TEST(FennickJoystick, OnlyTheUpperBoundIsApplied) {
  // Beyond the calibrated range: positive sides stop at 1, negative sides run past -1.
  JoystickConfig c = calibrated(0.0f);
  const JoystickReading far_right = map_joystick(c, 600, 100);
  EXPECT_EQ(far_right.x, 1.0f);
  const JoystickReading far_left = map_joystick(c, -100, 100);
  EXPECT_NEAR(far_left.x, -2.0f, 1e-5f);
}

TEST(FennickJoystick, TheFrontDirectionTurnsTheStickUp) {
  JoystickConfig c = calibrated(0.0f);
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
  flat_x.max_x = flat_x.center_x;
  JoystickConfig point = calibrated(0.05f);
  point.min_x = point.max_x = point.front_x = point.center_x;
  point.min_y = point.max_y = point.front_y = point.center_y;
  JoystickConfig full_dead = calibrated(1.0f);
  JoystickConfig nan_dead = calibrated(std::nanf(""));
  for (const Case& c : {Case{flat_x, "zero half-axis"},
                        {point, "no travel at all"},
                        {full_dead, "dead zone 1"},
                        {nan_dead, "dead zone NaN"}}) {
    for (auto [x, y] : {std::pair{100, 100}, {300, 100}, {0, 0}, {150, 200}, {100, 50}}) {
      const JoystickReading r = map_joystick(c.config, x, y);
      EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << c.name << " " << x << "," << y;
    }
  }
  EXPECT_EQ(map_joystick(flat_x, 300, 100), JoystickReading{});  // the flat side reads 0
  EXPECT_EQ(map_joystick(full_dead, 300, 100), JoystickReading{});
  EXPECT_EQ(full_dead.deadzone, 1.0f);  // the stored value stays as given
}

}  // namespace
}  // namespace tessaron::device::fennick::controller
