/*
 * Points the library path at a file that does not exist and checks that both hands still come into
 * being, not ready, with one log message each. Estimating on 50 ticks must then neither change the
 * values nor log again.
 */
#include <stdlib.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

constexpr const char* kMissing = "/nonexistent/tessaron/libtensorflowlite_c.so";

// Without the library each hand reports once that it has no model, and keeps its values
// on every tick after.
TEST(FennickFingerModelWithoutLibrary, EachHandReportsOnceAndKeepsItsLastValues) {
  ::setenv("TESSARON_TFLITE_LIBRARY", kMissing, 1);
  test_support::install_logger_once();
  test_support::LogCapture log;
  auto left = create_fennick_tflite_model("SERIAL_LEFT");
  auto right = create_fennick_tflite_model("SERIAL_RIGHT");
  EXPECT_FALSE(left.is_ready());
  EXPECT_FALSE(right.is_ready());

  FingerValues last;
  last.fill(0.5f);
  for (int tick = 0; tick < 50; ++tick) {
    for (auto* hand : {&left, &right}) {
      FingerValues values = last;
      estimate_fennick_fingers(*hand, FingerSensorFrame{}, CalibrationResult{}, values);
      EXPECT_EQ(values, last);
    }
  }
  for (const char* hand : {"SERIAL_LEFT", "SERIAL_RIGHT"}) {
    // The end of the line is the dynamic loader's own wording, so the test expects a system whose
    // loader says it that way.
    const auto line = fmt::format(
        "Fennick finger model cannot be made | {}: cannot load the TensorFlow Lite library (libtensorflowlite_c.so): "
        "{}: cannot open shared object file",
        hand, kMissing);
    EXPECT_EQ(test_support::count_text(log.text(), line), 1u) << log.text();
  }
  // One per hand, which also rules out messages of other wording under this prefix.
  EXPECT_EQ(test_support::count_text(log.text(), "Fennick finger model"), 2u) << log.text();
}

}  // namespace
}  // namespace tessaron::device::fennick
