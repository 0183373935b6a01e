/*
 * Checks by table which environments count as having a display, using a lookup function in place
 * of the real environment, and then that loading from an empty folder fails with an error naming
 * the library.
 */
#include "platform/desktop_toolkit_loader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "support/temp_dir.hpp"

namespace tessaron::platform {
namespace {

TEST(DesktopToolkitLoader, LoadsTheToolkitOnlyWhereADisplayCanBeOpened) {
  test_support::TempDir with_socket;
  // An ordinary file is enough for the expected result, so the check goes by the file being there
  // and does not connect to it.
  std::ofstream(with_socket / "wayland-0") << "";  // where a Wayland compositor listens by default
  test_support::TempDir without_socket;
  struct Case {
    std::map<std::string, std::string> environment;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{{"XDG_RUNTIME_DIR", without_socket.path().string()}}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},  // set but empty: nothing to connect to
      {{{"DISPLAY", ":1"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-1"}}, true},
      {{{"WAYLAND_SOCKET", "5"}}, true},
      {{{"GDK_BACKEND", "broadway"}}, true},
      {{{"XDG_RUNTIME_DIR", with_socket.path().string()}}, true},
  };
  for (const auto& c : cases) {
    // Returns null for an unset variable and an empty string for one set to nothing, as getenv
    // does. The pointer belongs to the case's map, which outlives the call.
    auto variable = [&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(may_have_display(variable), c.expected) << testing::PrintToString(c.environment);
  }
}

TEST(DesktopToolkitLoader, AFolderWithoutTheLibrarySaysWhatIsMissing) {
  test_support::TempDir empty;
  auto loaded = load_desktop_toolkit(empty.path());
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().message.find("cannot load the desktop library: "), std::string::npos);
  EXPECT_NE(loaded.error().message.find(std::string(kDesktopToolkitLibrary)), std::string::npos);
}

}  // namespace
}  // namespace tessaron::platform
