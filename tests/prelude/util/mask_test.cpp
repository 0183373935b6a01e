#include "prelude/util/mask.hpp"

#include <gtest/gtest.h>

namespace tessaron::prelude::util {
namespace {

TEST(MaskUserNames, Table) {
  struct Case { std::string input; std::string expected; };
  const Case cases[] = {
      {R"(C:\Users\alice\AppData)", R"(C:\Users\*\AppData)"},
      {"C:/Users/alice/x", "C:/Users/*/x"},
      {R"(C:\\Users\\alice\\x)", R"(C:\\Users\\*\\x)"},  // pattern 2 does not match here
      {"/home/alice/.local/share/tessaron", "/home/*/.local/share/tessaron"},
      {"/home/alice", "/home/*"},
      // A non-ASCII name marks every masked name of the text.
      {"C:\\Users\\\xc3\xa9mile\\AppData", "C:\\Users\\*(NA)\\AppData"},
      {"/home/j\xc3\xb6rg/a and /home/bob/b", "/home/*(NA)/a and /home/*(NA)/b"},
      {"C:/Users/bob/x C:\\Users\\\xe5\xa4\xaa\xe9\x83\x8e\\y", "C:/Users/*(NA)/x C:\\Users\\*(NA)\\y"},
      // Case-sensitive and not anchored.
      {R"(C:\users\alice)", R"(C:\users\alice)"},
      {R"(D:\MyUsers\alice\x)", R"(D:\MyUsers\*\x)"},
      {"/mnt/home/carol/x", "/mnt/home/*/x"},
      {"/Home/carol/x", "/Home/carol/x"},
      // Greedy classes: up to the next '/' or backslash, whatever lies between.
      {R"(C:/Users/al ice\sub/x)", R"(C:/Users/*/x)"},
      {"/opt/tessaron/share", "/opt/tessaron/share"},
      {"", ""},
      {"Users/", "Users/"},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_user_names(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace tessaron::prelude::util
