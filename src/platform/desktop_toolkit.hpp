#pragma once
// The desktop toolkit behind one small interface: the windows, the tray and the windows'
// icon. Its library (GTK, WebKit, the indicator and all they pull in) is most of the
// program's shared libraries and takes longer to load than the rest of the program, so
// the program loads it only when there may be a display (desktop_toolkit_loader.hpp).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "bridge/key_ring.hpp"
#include "platform/tray_service.hpp"
#include "platform/window_service.hpp"

namespace tessaron::platform {

class DesktopWindows : public WindowService {
 public:
  // The bridge's address, "http://127.0.0.1:PORT/"; set before the first window.
  virtual void set_base_url(std::string base_url) = 0;
};

// Everything but open_display needs the display open. Main thread only.
class DesktopToolkit {
 public:
  virtual ~DesktopToolkit() = default;
  // False when there is no display to open.
  virtual bool open_display(int* argc, char*** argv) = 0;
  // on_last_closed runs on the main thread when the last window has been destroyed.
  virtual std::unique_ptr<DesktopWindows> make_windows(bridge::KeyRing& keys, std::function<void()> on_last_closed) = 0;
  // rgba: size x size pixels, four bytes each, rows top to bottom; kept by the caller for good.
  virtual void set_default_window_icon(std::span<const std::uint8_t> rgba, int size) = 0;
  // The tray's icon is written as a PNG file into icon_dir when the tray is created.
  virtual std::unique_ptr<TrayService> make_tray(std::span<const std::uint8_t> rgba, int size,
                                                 std::filesystem::path icon_dir) = 0;
};

// The toolkit library's one entry: the toolkit, alive for the process's life.
using DesktopToolkitEntry = DesktopToolkit*();
inline constexpr const char* kDesktopToolkitEntry = "tessaron_desktop_toolkit";

}  // namespace tessaron::platform
