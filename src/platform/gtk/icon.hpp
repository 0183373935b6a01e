#pragma once
// The program's icon as GTK wants it: the default icon of every window, and a PNG
// for the tray.
#include <cstdint>
#include <span>
#include <string>

namespace tessaron::platform::gtk {

// rgba: size x size pixels, four bytes each, rows top to bottom.
void set_default_window_icon(std::span<const std::uint8_t> rgba, int size);
std::string encode_png(std::span<const std::uint8_t> rgba, int size);

}  // namespace tessaron::platform::gtk
