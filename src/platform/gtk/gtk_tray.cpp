/*
 * Shows a tray icon whose menu reports the chosen item's id to one handler. create() writes the
 * icon file on the calling thread, stores the handler, then builds the menu and the indicator on
 * the main thread.
 */
#include "platform/gtk/gtk_tray.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "app/file_io/atomic_write.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/signal.hpp"

namespace tessaron::platform::gtk {

GtkTray::GtkTray(std::string icon_png, std::filesystem::path icon_dir)
    : icon_png_(std::move(icon_png)), icon_dir_(std::move(icon_dir)) {}

prelude::Result<void> GtkTray::create(const std::vector<TrayItem>& items, SelectHandler on_select) {
  // Comes before the indicator, which looks up "tessaron-tray" in icon_dir_ and needs the file
  // there.
  auto written = app::file_io::write_file_atomically(icon_dir_ / "tessaron-tray.png", icon_png_, 0644);
  if (!written.ok()) return written.error();
  on_select_ = std::move(on_select);
  // Capturing by reference is sound because on_main returns only after the work has run.
  return on_main([&]() -> prelude::Result<void> {
    GtkWidget* menu = gtk_menu_new();
    for (const auto& item : items) {
      GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
      gtk_widget_set_sensitive(entry, item.enabled);
      // The id is copied because items need not outlive this call; `this` is not, so the tray must
      // outlive its menu.
      connect_signal(entry, "activate", [this, id = item.id] { on_select_(id); });
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    }
    gtk_widget_show_all(menu);
    // The indicator lives as long as the process; nothing keeps a handle to it.
    AppIndicator* indicator = app_indicator_new_with_path("tessaron", "tessaron-tray",
                                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                          icon_dir_.c_str());
    if (indicator == nullptr) return prelude::make_error("cannot create the tray icon");
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    // A new indicator starts passive, which means hidden, until its status is set.
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    return {};
  });
}

}  // namespace tessaron::platform::gtk
