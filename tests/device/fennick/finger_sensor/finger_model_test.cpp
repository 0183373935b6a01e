/*
 * Checks the finger model in three layers: the raw bytes of the built-in TensorFlow Lite model,
 * direct runs of it, and estimation from sensor frames with a calibration. The fixture points
 * TESSARON_TFLITE_LIBRARY at a library beside the test program before a model is created. Cases
 * with reference numbers are built only when TESSARON_SYNTHETIC_FENNICK_MODEL is defined. The
 * failure cases hold one contract from two sides: a hand whose model cannot be made or cannot run
 * logs a single error and leaves the caller's values as they were.
 */
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "support/beside_executable.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

#ifdef TESSARON_SYNTHETIC_FENNICK_MODEL
struct ModelCase {
  FingerModelValues input, output;
};
struct EstimateCase {
  FingerSensorFrame frame;
  FingerValues values;
};
#include "fennick_golden.inc"
#endif

class FennickFingerModelTest : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test, so the path is in the environment before a model is
  // asked for. The last argument of 1 replaces a value the environment already has.
  static void SetUpTestSuite() {
    ::setenv("TESSARON_TFLITE_LIBRARY", test_support::beside_executable(TESSARON_TEST_TFLITE_LIBRARY).c_str(), 1);
    test_support::install_logger_once();
  }
};

// A scalar field of the root table of a flatbuffer, or the string it points at.
std::uint32_t read_u32(std::span<const unsigned char> bytes, std::size_t at) {
  // Copied out with memcpy because the position may not be aligned for a 32-bit read. Flatbuffers
  // store little-endian numbers, so the result is right on a little-endian host.
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}
// Finds a root table field by way of the vtable: two 16-bit sizes fill its first 4 bytes, then
// comes one 16-bit slot per field, so field 3 has its slot at vtable + 10. A slot of 0 means the
// field is absent and would give back the table's own start, so ask only for fields the model
// stores.
std::size_t root_field(std::span<const unsigned char> bytes, int field) {
  const std::size_t table = read_u32(bytes, 0);
  // The distance to the vtable is signed and is subtracted, since a vtable may lie before or after
  // its table.
  const std::size_t vtable = table - static_cast<std::int32_t>(read_u32(bytes, table));
  std::uint16_t offset = 0;
  std::memcpy(&offset, bytes.data() + vtable + 4 + 2 * field, sizeof offset);
  return table + offset;
}

TEST_F(FennickFingerModelTest, EmbeddedModelHasTheFormTheEstimatorFeeds) {
  const auto bytes = fennick_tflite_model();
  // The identifier is read from bytes 4 to 7, so a shorter buffer has to stop the test here.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 4, 4), "TFL3");
  EXPECT_EQ(read_u32(bytes, root_field(bytes, 0)), 3u);  // schema version
  const std::size_t description = root_field(bytes, 3);
  // A string field holds a distance counted from the field itself; at its target stand a 32-bit
  // length and then the characters, hence the + 4 below.
  const std::size_t text = description + read_u32(bytes, description);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()) + text + 4, read_u32(bytes, text)),
            "MLIR Converted.");

  TfLiteModel* model = TfLiteModelCreate(bytes.data(), bytes.size());
  ASSERT_NE(model, nullptr);
  TfLiteInterpreter* interpreter = TfLiteInterpreterCreate(model, nullptr);
  ASSERT_NE(interpreter, nullptr);
  ASSERT_EQ(TfLiteInterpreterAllocateTensors(interpreter), kTfLiteOk);
  ASSERT_EQ(TfLiteInterpreterGetInputTensorCount(interpreter), 1);
  ASSERT_EQ(TfLiteInterpreterGetOutputTensorCount(interpreter), 1);
  struct Expected {
    const TfLiteTensor* tensor;
    std::string_view name;
  };
  for (const auto& [tensor, name] : {Expected{TfLiteInterpreterGetInputTensor(interpreter, 0), "serving_default_input_3:0"},
                                     Expected{TfLiteInterpreterGetOutputTensor(interpreter, 0), "StatefulPartitionedCall:0"}}) {
    EXPECT_EQ(std::string_view(TfLiteTensorName(tensor)), name);
    EXPECT_EQ(TfLiteTensorType(tensor), kTfLiteFloat32) << name;
    // Fatal, because the reads of dimensions 0 and 1 below need both to exist.
    ASSERT_EQ(TfLiteTensorNumDims(tensor), 2) << name;
    EXPECT_EQ(TfLiteTensorDim(tensor, 0), 1) << name;
    EXPECT_EQ(TfLiteTensorDim(tensor, 1), 15) << name;
    EXPECT_EQ(TfLiteTensorByteSize(tensor), 60u) << name;
  }
  TfLiteInterpreterDelete(interpreter);
  TfLiteModelDelete(model);
}

TEST_F(FennickFingerModelTest, EveryOutputIsInsideTheOpenUnitRange) {
  auto hand = create_fennick_tflite_model("SERIAL_LEFT");
  ASSERT_TRUE(hand.is_ready());
  for (float value : {0.0f, 0.5f, 1.0f}) {
    FingerModelValues input;
    input.fill(value);
    const auto output = hand.run(input);
    ASSERT_TRUE(output.has_value());
    for (float v : *output) {
      EXPECT_GT(v, 0.0f);
      EXPECT_LT(v, 1.0f);
    }
  }
}

#ifdef TESSARON_SYNTHETIC_FENNICK_MODEL
TEST_F(FennickFingerModelTest, OutputsMatchTheGeneratorsForwardPass) {
  auto hand = create_fennick_tflite_model("SERIAL_LEFT");
  for (const auto& c : kModelCases) {
    // Tensors are allocated afresh for every run: a second run of the same input agrees.
    for (int again = 0; again < 2; ++again) {
      const auto output = hand.run(c.input);
      ASSERT_TRUE(output.has_value());
      for (std::size_t j = 0; j < kModelValueCount; ++j) EXPECT_NEAR((*output)[j], c.output[j], 1e-5f) << j;
    }
  }
}

TEST_F(FennickFingerModelTest, EstimationMatchesTheReferenceForBothHands) {
  auto left = create_fennick_tflite_model("SERIAL_LEFT");
  auto right = create_fennick_tflite_model("SERIAL_RIGHT");
  for (auto* hand : {&left, &right}) {
    for (const auto& c : kEstimateCases) {
      // Starts at zero, so an estimate that failed and left its argument alone would show up
      // against non-zero reference values.
      FingerValues values{};
      estimate_fennick_fingers(*hand, c.frame, kCalibration, values);
      for (std::size_t j = 0; j < values.size(); ++j) EXPECT_NEAR(values[j], c.values[j], 1e-5f) << j;
    }
  }
}

// What a device's set-up makes for each hand estimates as the reference does.
TEST_F(FennickFingerModelTest, TheSetUpsFactoryGivesEachHandTheEmbeddedModel) {
  for (const bool is_left : {true, false}) {
    const auto model = make_fennick_tflite_finger_model(is_left ? "SERIAL_LEFT" : "SERIAL_RIGHT", is_left);
    ASSERT_NE(model, nullptr);
    for (const auto& c : kEstimateCases) {
      const auto values = model->estimate(c.frame, kCalibration);
      ASSERT_TRUE(values.has_value());
      for (std::size_t j = 0; j < values->size(); ++j) EXPECT_NEAR((*values)[j], c.values[j], 1e-5f) << j;
    }
  }
}
#endif

TEST_F(FennickFingerModelTest, BadModelBytesGiveOneErrorForTheHandWhichKeepsItsLastValues) {
  test_support::LogCapture log;
  const std::vector<unsigned char> bad(200, 0x5a);
  auto left = create_fennick_tflite_model("SERIAL_LEFT", bad);
  auto right = create_fennick_tflite_model("SERIAL_RIGHT");
  EXPECT_FALSE(left.is_ready());
  EXPECT_TRUE(right.is_ready());

  FingerValues last;
  last.fill(0.25f);
  FingerValues right_values{};
  const FingerSensorFrame frame{500, 500, 500, 500, 500, 500, 500, 500, 500, 500};
  CalibrationResult calibration;
  calibration.pose_bend.fill(1000.0f);
  for (int tick = 0; tick < 50; ++tick) {
    FingerValues left_values = last;
    estimate_fennick_fingers(left, frame, calibration, left_values);
    EXPECT_EQ(left_values, last);
    // -1 lies outside what the model yields, so the check below proves that the right hand was
    // written afresh on this tick.
    right_values.fill(-1.0f);
    estimate_fennick_fingers(right, frame, calibration, right_values);
    for (float v : right_values) EXPECT_GE(v, 0.0f);  // the other hand goes on
  }
  EXPECT_EQ(test_support::count_text(log.text(), "Fennick finger model cannot be made | SERIAL_LEFT: "
                                                 "the bytes are not a TensorFlow Lite model"),
            1u)
      << log.text();
  // The prefix alone is counted too: with the full text found once, this rules out a second
  // message of other wording, from either hand.
  EXPECT_EQ(test_support::count_text(log.text(), "Fennick finger model"), 1u) << log.text();
}

#ifdef TESSARON_SYNTHETIC_FENNICK_MODEL
// A model whose input is not the 60 bytes the estimator exchanges loads, but its runs
// fail: the hand reports the first failure only and keeps its values.
TEST_F(FennickFingerModelTest, AFailingRunIsReportedOnceAndKeepsTheLastValues) {
  std::ifstream file(test_support::beside_executable(TESSARON_TEST_WRONG_WIDTH_MODEL), std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  test_support::LogCapture log;
  auto hand = create_fennick_tflite_model("SERIAL_RIGHT", bytes);
  ASSERT_TRUE(hand.is_ready());
  // Loading is silent: the wrong width is noticed when the model first runs, so the error belongs
  // to the first tick.
  EXPECT_EQ(log.text(), "");

  FingerValues last;
  last.fill(0.75f);
  for (int tick = 0; tick < 50; ++tick) {
    FingerValues values = last;
    estimate_fennick_fingers(hand, FingerSensorFrame{}, CalibrationResult{}, values);
    EXPECT_EQ(values, last);
  }
  EXPECT_EQ(test_support::count_text(log.text(), "Fennick finger model failed to run | SERIAL_RIGHT: "
                                                 "the input tensor does not take 60 bytes"),
            1u)
      << log.text();
  EXPECT_EQ(test_support::count_text(log.text(), "Fennick finger model"), 1u) << log.text();
}
#endif

}  // namespace
}  // namespace tessaron::device::fennick
