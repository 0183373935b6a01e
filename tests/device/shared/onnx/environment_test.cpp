/*
 * Checks how the ONNX Runtime library is found, loaded and used. library_candidates makes the
 * list, load_onnx_api takes the first entry that gives a usable API, and onnx_environment builds
 * on that one environment for the process. take_status turns the runtime's status into a result
 * with its message.
 */
#include <stdlib.h>

#include <gtest/gtest.h>

#include "device/shared/onnx/environment.hpp"
#include "device/shared/onnx/runtime_library.hpp"
#include "support/beside_executable.hpp"

namespace tessaron::device::shared::onnx {
namespace {

const std::string kLibrary = test_support::beside_executable(TESSARON_TEST_ONNXRUNTIME_LIBRARY);

TEST(OnnxLibrary, CandidatesInSearchOrder) {
  struct Case {
    const char* override_path;
    std::optional<std::filesystem::path> folder;
    std::vector<std::string> expected;
  };
  // An override replaces the whole list, with no fallback behind it. Otherwise the copy in the
  // program folder comes before the bare name, which is left to the loader's own search.
  const std::vector<Case> cases{
      {nullptr, "/opt/tessaron/bin", {"/opt/tessaron/bin/libonnxruntime.so", "libonnxruntime.so.1"}},
      {"", "/opt/tessaron/bin", {"/opt/tessaron/bin/libonnxruntime.so", "libonnxruntime.so.1"}},
      {nullptr, std::nullopt, {"libonnxruntime.so.1"}},
      {"/elsewhere/libort.so", "/opt/tessaron/bin", {"/elsewhere/libort.so"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(library_candidates(c.override_path, c.folder), c.expected) << (c.override_path ? c.override_path : "-");
  }
}

TEST(OnnxLibrary, RefusedCandidatesAreNamedWithTheirReasons) {
  // The first file does not exist; the second loads but lacks the entry point. The message has to
  // give both reasons, in order.
  auto api = load_onnx_api({"/nonexistent/libonnxruntime.so", "libm.so.6"});
  ASSERT_FALSE(api.ok());
  const std::string& message = api.error().message;
  EXPECT_EQ(message.rfind("cannot load the ONNX Runtime library (libonnxruntime.so): /nonexistent/libonnxruntime.so: ", 0), 0u)
      << message;
  EXPECT_NE(message.find("; libm.so.6: not an ONNX Runtime library (no OrtGetApiBase)"), std::string::npos) << message;
}

TEST(OnnxLibrary, LaterCandidateIsUsedWhenAnEarlierOneIsMissing) {
  auto api = load_onnx_api({"/nonexistent/libonnxruntime.so", kLibrary});
  ASSERT_TRUE(api.ok()) << api.error().message;
  EXPECT_NE(api.value()->CreateEnvWithCustomLogger, nullptr);
}

TEST(OnnxEnvironment, ProcessWideEnvironmentTakesSessionOptions) {
  ::setenv("TESSARON_ONNXRUNTIME_LIBRARY", kLibrary.c_str(), 1);
  // The variable has to be set before this first call: later calls return the same object,
  // whatever the environment says by then.
  const auto& environment = onnx_environment();
  ASSERT_TRUE(environment.ok()) << environment.error().message;
  EXPECT_EQ(&onnx_environment(), &environment);
  EXPECT_NE(environment.value().env(), nullptr);

  const OrtApi& api = environment.value().api();
  OrtSessionOptions* options = nullptr;
  // The options belong to the test, which releases them below through the same API.
  ASSERT_TRUE(take_status(api, api.CreateSessionOptions(&options)).ok());
  EXPECT_TRUE(environment.value().apply_execution_providers(options).ok());
  api.ReleaseSessionOptions(options);
}

TEST(OnnxEnvironment, FailedStatusGivesItsMessage) {
  auto api = load_onnx_api({kLibrary});
  ASSERT_TRUE(api.ok());
  auto failed = take_status(*api.value(), api.value()->CreateStatus(ORT_INVALID_ARGUMENT, "bad model"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "bad model");
}

}  // namespace
}  // namespace tessaron::device::shared::onnx
