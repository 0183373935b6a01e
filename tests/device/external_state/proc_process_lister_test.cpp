/*
 * Checks how a program's name is worked out from /proc-style folders. The first test hands raw
 * command lines straight to the parser. The next two build a fake tree in a temporary folder and
 * list it, the second keeping one lister across calls because what it remembers is under test. The
 * last lists the machine's real processes.
 */
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "device/external_state/proc_process_lister.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::device {
namespace {

using namespace std::string_literals;

TEST(ProcProcessLister, NameIsTheLastPartOfArgvZero) {
  // The s suffix keeps the embedded NUL bytes; a plain literal would end at the first one. Just
  // the text before the first NUL counts, and both slashes separate parts, even when mixed. A path
  // that ends in a slash gives an empty name rather than the next argument.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/usr/bin/bash\0-l\0"s, "bash"},
      {"Z:\\home\\me\\Games\\VRChat\\VRChat.exe\0"s, "VRChat.exe"},
      {"C:\\Program Files/Steam\\vrserver.exe"s, "vrserver.exe"},
      {"/home/me/.steam/SteamVR/bin/linux64/vrserver\0--keepalive\0"s, "vrserver"},
      {"obs\0"s, "obs"},
      {"/usr/bin/\0x\0"s, ""},
      {"\0stray\0"s, ""},
      {""s, ""},
  };
  for (const auto& [cmdline, name] : cases) EXPECT_EQ(executable_name(cmdline), name) << cmdline;
}

TEST(ProcProcessLister, ListsProcessFoldersWithACommandLine) {
  test_support::TempDir proc;
  auto process = [&](const std::string& folder, const std::string& cmdline) {
    std::filesystem::create_directory(proc / folder);
    test_support::write_file(proc / folder / "cmdline", cmdline);
  };
  process("101", "/usr/lib/steam/vrserver\0--keepalive\0"s);
  process("102", "Z:\\Games\\VRChat.exe\0"s);
  // argv[0] takes 5 + 1000 + 9 = 1014 bytes of a 6016-byte command line, so neither a long path
  // nor long arguments may cut the name or lose the process.
  process("104", "/opt/" + std::string(1000, 'd') + "/longname\0"s + std::string(5000, 'a') + "\0"s);
  process("2", "");  // a kernel thread
  process("self", "/usr/bin/not-a-pid\0"s);
  std::filesystem::create_directory(proc / "103");  // ended while listed: no cmdline any more
  auto names = ProcProcessLister(proc.path()).executable_names();
  // Directory iteration has no specified order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"VRChat.exe", "longname", "vrserver"}));
  EXPECT_TRUE(ProcProcessLister(proc / "missing").executable_names().empty());
}

TEST(ProcProcessLister, TheCommandLineIsReadAgainOnlyWhenTheKernelNameChanges) {
  test_support::TempDir proc;
  auto process = [&](const std::string& folder, const std::string& comm, const std::string& cmdline) {
    std::filesystem::create_directories(proc / folder);
    test_support::write_file(proc / folder / "comm", comm + "\n");
    test_support::write_file(proc / folder / "cmdline", cmdline);
  };
  process("300", "wine64-preload", "/usr/lib/wine/wine64-preloader\0Z:\\Games\\VRChat.exe\0"s);
  ProcProcessLister lister(proc.path());
  EXPECT_EQ(lister.executable_names(), std::vector<std::string>{"wine64-preloader"});

  // Same kernel name: the command line is not read again (it would name another program).
  test_support::write_file(proc / "300" / "cmdline", "/usr/bin/other\0"s);
  EXPECT_EQ(lister.executable_names(), std::vector<std::string>{"wine64-preloader"});

  // Wine renames the process to the program it runs: argv[0] is read again.
  process("300", "VRChat.exe", "Z:\\Games\\VRChat.exe\0"s);
  EXPECT_EQ(lister.executable_names(), std::vector<std::string>{"VRChat.exe"});

  // A process that has gone is forgotten; a new one with the same id is read afresh.
  std::filesystem::remove_all(proc / "300");
  EXPECT_TRUE(lister.executable_names().empty());
  process("300", "VRChat.exe", "/usr/bin/VRChat.exe\0"s);
  EXPECT_EQ(lister.executable_names(), std::vector<std::string>{"VRChat.exe"});
}

TEST(ProcProcessLister, TheRealListHoldsThisTest) {
  auto names = ProcProcessLister().executable_names();
  // Linux keeps at most 15 characters in comm, so this 26-character name has to come from the
  // command line.
  EXPECT_NE(std::find(names.begin(), names.end(), "test_device_external_state"), names.end());
}

}  // namespace
}  // namespace tessaron::device
