#include "platform/desktop_toolkit_loader.hpp"

#include <dlfcn.h>

#include <system_error>

namespace tessaron::platform {

bool may_have_display(const std::function<const char*(const char*)>& variable) {
  auto is_set = [&](const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
  };
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND"}) {
    if (is_set(name)) return true;
  }
  if (!is_set("XDG_RUNTIME_DIR")) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(variable("XDG_RUNTIME_DIR")) / "wayland-0", ec);
}

prelude::Result<DesktopToolkit*> load_desktop_toolkit(const std::filesystem::path& folder) {
  const auto path = folder / kDesktopToolkitLibrary;
  // Lazily bound: resolving every call of the toolkit's libraries at once would cost more than loading
  // them, and most are never made. Kept for the process's life.
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return prelude::make_error("cannot load the desktop library: {}", dlerror());
  auto* entry = reinterpret_cast<DesktopToolkitEntry*>(dlsym(library, kDesktopToolkitEntry));
  if (entry == nullptr) return prelude::make_error("cannot load the desktop library: {}", dlerror());
  return entry();
}

}  // namespace tessaron::platform
