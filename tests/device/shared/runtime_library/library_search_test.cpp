#include <gtest/gtest.h>

#include "device/shared/runtime_library/library_search.hpp"

namespace tessaron::device::shared::runtime_library {
namespace {

// The order of the candidates is checked through each library's own list (tests of
// device/shared/onnx and device/shared/tflite).

TEST(LibrarySearch, TheProgramFolderHoldsTheRunningTest) {
  const auto folder = program_folder();
  ASSERT_TRUE(folder.has_value());
  // The name is that of this test's executable; if the build target is renamed, this line has to
  // follow.
  EXPECT_TRUE(std::filesystem::exists(*folder / "test_device_shared_runtime_library"));
}

TEST(LibrarySearch, FirstCandidateThatLoadsIsTakenAndRefusalsAreNamed) {
  std::vector<std::string> tried;
  const std::function<prelude::Result<int>(const std::string&)> load = [&](const std::string& candidate) {
    // Noted before the answer, so refused candidates are recorded too.
    tried.push_back(candidate);
    if (candidate == "good") return prelude::Result<int>(7);
    return prelude::Result<int>(prelude::make_error("{} refused", candidate));
  };
  auto found = load_first<int>({"a", "good", "b"}, "Thing", "libthing.so", load);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), 7);
  // "b" is missing because the search stops at the first success. Checked here, before the next
  // search adds to the same list.
  EXPECT_EQ(tried, (std::vector<std::string>{"a", "good"}));

  auto none = load_first<int>({"a", "b"}, "Thing", "libthing.so", load);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message, "cannot load the Thing library (libthing.so): a refused; b refused");
}

TEST(LibrarySearch, AMissingFileGivesTheLoadersReason) {
  auto opened = open_library("/nonexistent/libthing.so");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().message.rfind("/nonexistent/libthing.so: cannot open shared object file", 0), 0u)
      << opened.error().message;
}

}  // namespace
}  // namespace tessaron::device::shared::runtime_library
