#include "shell/generated_context.hpp"

#include <cmath>
#include <string>

namespace tessaron::shell {
namespace {

// The program's mark: a teal disc with a lighter ring, drawn here rather than shipped.
IconPixels draw_icon() {
  IconPixels pixels{};
  const float centre = (kIconSize - 1) / 2.0f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kIconSize + x) * 4)];
      if (distance > 15.5f) continue;  // transparent outside the disc
      bool ring = distance > 11.5f && distance <= 14.0f;
      p[0] = ring ? 170 : 24;
      p[1] = ring ? 235 : 150;
      p[2] = ring ? 230 : 160;
      p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace

GeneratedContext generated_context() {
  app::context::WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = std::string(kProductName);
  main.size = {1000, 700};
  main.min_size = app::context::WindowSize{1000, 700};
  main.transparent = true;
  main.visible = false;      // the page shows it when it has rendered
  main.decorations = false;  // the page draws its own title bar
  return GeneratedContext{{main}, draw_icon()};
}

}  // namespace tessaron::shell
