#include "platform/gtk/render_node.hpp"

#include <unistd.h>

#include <system_error>

namespace tessaron::platform::gtk {

bool has_gpu_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dri, error)) {
    if (entry.path().filename().string().starts_with("renderD") &&
        access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace tessaron::platform::gtk
