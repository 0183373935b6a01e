#include "platform/gtk/open_display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tessaron::platform::gtk {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void put(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

// What the environment holds after the display was opened; there is none to open here,
// which leaves the variables' handling around the toolkit's start the same.
TEST(OpenDisplay, LeavesGlOutWithoutAGpuAndKeepsTheUsersChoice) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  struct Case {
    bool gpu;
    std::optional<std::string> gdk_gl_before, dmabuf_before;
    std::optional<std::string> gdk_gl_after, dmabuf_after;
  };
  const Case cases[] = {
      {true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // a GPU: GL as the libraries choose
      {false, std::nullopt, std::nullopt, std::nullopt, "1"},          // GDK's setting only while it starts
      {false, "always", "0", "always", "0"},                           // the user's own settings win
  };
  for (const auto& c : cases) {
    put("GDK_GL", c.gdk_gl_before);
    put("WEBKIT_DISABLE_DMABUF_RENDERER", c.dmabuf_before);
    int argc = 1;
    char name[] = "test";
    char* args[] = {name, nullptr};
    char** argv = args;
    EXPECT_FALSE(open_display(&argc, &argv, c.gpu));
    EXPECT_EQ(variable("GDK_GL"), c.gdk_gl_after) << "gpu " << c.gpu;
    EXPECT_EQ(variable("WEBKIT_DISABLE_DMABUF_RENDERER"), c.dmabuf_after) << "gpu " << c.gpu;
  }
  ::unsetenv("GDK_GL");
  ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
}

}  // namespace
}  // namespace tessaron::platform::gtk
