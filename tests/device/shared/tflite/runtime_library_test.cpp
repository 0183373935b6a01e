/*
 * Checks the search and loading of the TensorFlow Lite C library. library_candidates makes the
 * list, and load_tflite_api takes the first library that has the functions it needs and returns
 * them as a table to call through.
 */
#include <gtest/gtest.h>

#include "device/shared/tflite/runtime_library.hpp"
#include "support/beside_executable.hpp"

namespace tessaron::device::shared::tflite {
namespace {

// The loader knows the library by the name of the file the build places.
TEST(TfLiteLibrary, CandidatesNameTheLibraryFile) {
  // Both entries use the same file name, with no version suffix on the second. An override again
  // stands alone.
  EXPECT_EQ(library_candidates(nullptr, "/opt/tessaron/bin"),
            (std::vector<std::string>{"/opt/tessaron/bin/libtensorflowlite_c.so", "libtensorflowlite_c.so"}));
  EXPECT_EQ(library_candidates("/elsewhere/libtflite.so", "/opt/tessaron/bin"),
            (std::vector<std::string>{"/elsewhere/libtflite.so"}));
}

TEST(TfLiteLibrary, RefusedCandidatesAreNamedWithTheirReasons) {
  auto api = load_tflite_api({"/nonexistent/libtensorflowlite_c.so", "libm.so.6"});
  ASSERT_FALSE(api.ok());
  const std::string& message = api.error().message;
  EXPECT_EQ(message.rfind("cannot load the TensorFlow Lite library (libtensorflowlite_c.so): "
                          "/nonexistent/libtensorflowlite_c.so: ",
                          0),
            0u)
      << message;
  // Missing functions are listed by name. The expected text stops after the second, as the list
  // goes on.
  EXPECT_NE(message.find("; libm.so.6: not a TensorFlow Lite C library (no TfLiteModelCreate, TfLiteModelDelete, "),
            std::string::npos)
      << message;
}

TEST(TfLiteLibrary, LaterCandidateIsUsedWhenAnEarlierOneIsMissing) {
  auto api = load_tflite_api({"/nonexistent/libtensorflowlite_c.so", test_support::beside_executable(TESSARON_TEST_TFLITE_LIBRARY)});
  ASSERT_TRUE(api.ok()) << api.error().message;
  // Creating and deleting an object through the table shows that its entries can really be called.
  TfLiteInterpreterOptions* options = api.value().TfLiteInterpreterOptionsCreate();
  EXPECT_NE(options, nullptr);
  api.value().TfLiteInterpreterOptionsDelete(options);
}

}  // namespace
}  // namespace tessaron::device::shared::tflite
