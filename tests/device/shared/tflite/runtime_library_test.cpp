#include <gtest/gtest.h>

#include "device/shared/tflite/runtime_library.hpp"

namespace tessaron::device::shared::tflite {
namespace {

TEST(TfLiteLibrary, CandidatesInSearchOrder) {
  struct Case {
    const char* override_path;
    std::optional<std::filesystem::path> folder;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {nullptr, "/opt/tessaron/bin", {"/opt/tessaron/bin/libtensorflowlite_c.so", "libtensorflowlite_c.so"}},
      {"", "/opt/tessaron/bin", {"/opt/tessaron/bin/libtensorflowlite_c.so", "libtensorflowlite_c.so"}},
      {nullptr, std::nullopt, {"libtensorflowlite_c.so"}},
      {"/elsewhere/libtflite.so", "/opt/tessaron/bin", {"/elsewhere/libtflite.so"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(library_candidates(c.override_path, c.folder), c.expected) << (c.override_path ? c.override_path : "-");
  }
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
  EXPECT_NE(message.find("; libm.so.6: not a TensorFlow Lite C library (no TfLiteModelCreate, TfLiteModelDelete, "),
            std::string::npos)
      << message;
}

TEST(TfLiteLibrary, LaterCandidateIsUsedWhenAnEarlierOneIsMissing) {
  auto api = load_tflite_api({"/nonexistent/libtensorflowlite_c.so", TESSARON_TEST_TFLITE_LIBRARY});
  ASSERT_TRUE(api.ok()) << api.error().message;
  TfLiteInterpreterOptions* options = api.value().TfLiteInterpreterOptionsCreate();
  EXPECT_NE(options, nullptr);
  api.value().TfLiteInterpreterOptionsDelete(options);
}

}  // namespace
}  // namespace tessaron::device::shared::tflite
