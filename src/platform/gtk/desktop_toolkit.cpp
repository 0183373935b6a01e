// The desktop toolkit library's entry: GTK windows with WebKit web views, the Ayatana
// indicator as the tray.
#include "platform/desktop_toolkit.hpp"

#include "platform/gtk/gtk_tray.hpp"
#include "platform/gtk/gtk_windows.hpp"
#include "platform/gtk/icon.hpp"
#include "platform/gtk/open_display.hpp"
#include "platform/gtk/render_node.hpp"

namespace tessaron::platform::gtk {
namespace {

// Forwards the toolkit interface to the GTK code and keeps no state of its own. open_display
// passes on the same render node check that GtkWindows makes in its constructor, so GL start-up
// and web view compositing follow one rule.
class GtkToolkit final : public DesktopToolkit {
 public:
  bool open_display(int* argc, char*** argv) override { return gtk::open_display(argc, argv, has_gpu_render_node()); }

  std::unique_ptr<DesktopWindows> make_windows(bridge::KeyRing& keys, std::function<void()> on_last_closed) override {
    return std::make_unique<GtkWindows>(keys, std::move(on_last_closed));
  }

  void set_default_window_icon(std::span<const std::uint8_t> rgba, int size) override {
    gtk::set_default_window_icon(rgba, size);
  }

  std::unique_ptr<TrayService> make_tray(std::span<const std::uint8_t> rgba, int size,
                                         std::filesystem::path icon_dir) override {
    // The PNG is encoded here, but reaches the disk only when create() is called on the tray.
    return std::make_unique<GtkTray>(encode_png(rgba, size), std::move(icon_dir));
  }
};

}  // namespace
}  // namespace tessaron::platform::gtk

// C linkage keeps the symbol unmangled, so that dlsym finds it under kDesktopToolkitEntry.
extern "C" __attribute__((visibility("default"))) tessaron::platform::DesktopToolkit* tessaron_desktop_toolkit() {
  // Built on the first call and shared by later ones; callers must not delete it.
  static tessaron::platform::gtk::GtkToolkit toolkit;
  return &toolkit;
}
