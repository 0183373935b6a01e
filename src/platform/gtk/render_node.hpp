#pragma once

#include <filesystem>

namespace tessaron::platform::gtk {

// Whether this user can open a GPU render node (renderD*) in dri. Without one, WebKit's
// compositor runs on Mesa's software renderer and redraws the whole window for every
// change, several times dearer than painting only what changed.
bool has_gpu_render_node(const std::filesystem::path& dri = "/dev/dri");

}  // namespace tessaron::platform::gtk
