/*
 * Checks the guards a library passes before it is loaded into this process. check_library_file
 * looks at the file without loading it and refuses special files and cut copies. trial_load then
 * has a separate probe program load it under a time limit, so a crash or hang hits only that
 * child. open_library applies both and then calls the loader; its refusals carry the same messages
 * as the single steps.
 */
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "device/shared/runtime_library/library_check.hpp"
#include "device/shared/runtime_library/library_search.hpp"
#include "support/beside_executable.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::device::shared::runtime_library {
namespace {

using test_support::TempDir;
using namespace std::chrono_literals;

const std::filesystem::path kLibrary = test_support::beside_executable(TESSARON_TEST_TFLITE_LIBRARY);
const std::string kHangingLibrary = test_support::beside_executable(TESSARON_TEST_HANGING_LIBRARY);

// A file that cannot be opened gives an empty vector, not an error; the size check in the first
// test catches that.
std::vector<char> library_bytes() {
  std::ifstream in(kLibrary, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of its statement, so the bytes are written out
// before the path is returned.
std::string write_file(const std::filesystem::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// The probe has to lie in the same folder as the running test.
std::filesystem::path probe() { return *program_folder() / kProbeFileName; }

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What an interrupted copy or a full disk leaves: the loader would map pages past the end.
TEST(LibraryCheck, ACopyCutShortIsRefusedBeforeTheLoaderMapsIt) {
  TempDir dir;
  const auto whole = library_bytes();
  ASSERT_GT(whole.size(), 100'000u);
  // One page, half and 99 per cent: even the shortest cut keeps the headers, so the refusal can
  // name the segment that reaches past the end.
  for (std::size_t size : {std::size_t{4096}, whole.size() / 2, whole.size() * 99 / 100}) {
    SCOPED_TRACE(size);
    const auto path = write_file(dir / "libcut.so", {whole.begin(), whole.begin() + static_cast<long>(size)});
    const std::string refusal = path + ": cut short: a loadable segment of ";
    auto checked = check_library_file(path);
    ASSERT_FALSE(checked.ok());
    EXPECT_TRUE(starts_with(checked.error().message, refusal)) << checked.error().message;
    EXPECT_NE(checked.error().message.find(" lies past its " + std::to_string(size) + " bytes"), std::string::npos)
        << checked.error().message;
    auto opened = open_library(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(starts_with(opened.error().message, refusal)) << opened.error().message;
  }
}

// A FIFO would hold the loader until someone writes to it.
TEST(LibraryCheck, OnlyARegularFileIsOpened) {
  TempDir dir;
  const auto fifo = (dir / "libfifo.so").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The temporary folder itself serves as the second path, a directory.
  for (const auto& path : {fifo, dir.path().string()}) {
    auto opened = open_library(path);
    ASSERT_FALSE(opened.ok()) << path;
    EXPECT_EQ(opened.error().message, path + ": not a regular file");
  }
}

// The whole library, a name for the loader's search and files the loader refuses cleanly
// (missing, not ELF) pass; the loader then speaks for the last two.
TEST(LibraryCheck, SoundFilesAndLoaderNamesPass) {
  TempDir dir;
  // A hundred bytes is longer than an ELF header, so the loader objects to the content and not to
  // a file too short.
  const auto text = write_file(dir / "libtext.so", std::vector<char>(100, 'x'));
  for (const auto& candidate : {kLibrary.string(), std::string("libm.so.6"), std::string("/nonexistent/libx.so"), text}) {
    EXPECT_TRUE(check_library_file(candidate).ok()) << candidate;
    // Success here means that the child ended in good order, not that the library can be loaded:
    // the missing file and the text file succeed too.
    EXPECT_TRUE(trial_load(probe(), candidate, kTrialLoadLimit).ok()) << candidate;
  }
  auto opened = open_library(text);
  ASSERT_FALSE(opened.ok());
  EXPECT_TRUE(starts_with(opened.error().message, text + ": invalid ELF header")) << opened.error().message;
  EXPECT_TRUE(open_library(kLibrary.string()).ok());
}

// Headers and segments in place, content gone: only loading it shows the damage, and that
// happens in the child.
TEST(TrialLoad, ALibraryThatCrashesTheLoaderIsRefused) {
  TempDir dir;
  auto bytes = library_bytes();
  // Zeroes the last three tenths but keeps the length: of 1,000,000 bytes the last 300,000. The
  // segments still lie inside the file, so the check on the next lines passes.
  std::fill(bytes.end() - static_cast<long>(bytes.size() * 3 / 10), bytes.end(), '\0');
  const auto path = write_file(dir / "libzeroed.so", bytes);
  EXPECT_TRUE(check_library_file(path).ok());
  auto tried = trial_load(probe(), path, kTrialLoadLimit);
  ASSERT_FALSE(tried.ok());
  EXPECT_EQ(tried.error().message, path + ": the trial load crashed (SIGSEGV)");
  auto opened = open_library(path);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().message, tried.error().message);
}

TEST(TrialLoad, ALoadThatDoesNotEndIsRefusedAtTheLimit) {
  // A short limit of its own keeps the test quick. The library's start-up code never returns, so
  // the trial always runs to the limit, which the message repeats.
  auto tried = trial_load(probe(), kHangingLibrary, 300ms);
  ASSERT_FALSE(tried.ok());
  EXPECT_EQ(tried.error().message, kHangingLibrary + ": the trial load did not end within 300 ms");
}

TEST(TrialLoad, WithoutTheProbeNothingIsLoaded) {
  // The library is whole, yet it is refused: without a trial there is no pass.
  auto tried = trial_load("/nonexistent/tessaron-library-probe", kLibrary.string(), kTrialLoadLimit);
  ASSERT_FALSE(tried.ok());
  EXPECT_TRUE(starts_with(tried.error().message, kLibrary.string() + ": the trial load cannot start "
                                                                     "(/nonexistent/tessaron-library-probe: No such file"))
      << tried.error().message;
}

}  // namespace
}  // namespace tessaron::device::shared::runtime_library
