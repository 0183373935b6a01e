#pragma once
// The tray icon as an Ayatana application indicator. Its icon is a PNG file in a
// folder of the program's own (the indicator takes icons by name from a folder).
#include <filesystem>

#include "platform/tray_service.hpp"

namespace tessaron::platform::gtk {

class GtkTray final : public TrayService {
 public:
  // icon_png: the icon's bytes; icon_dir: where the icon file is written.
  GtkTray(std::string icon_png, std::filesystem::path icon_dir);
  prelude::Result<void> create(const std::vector<TrayItem>& items, SelectHandler on_select) override;

 private:
  std::string icon_png_;
  std::filesystem::path icon_dir_;
  SelectHandler on_select_;
};

}  // namespace tessaron::platform::gtk
