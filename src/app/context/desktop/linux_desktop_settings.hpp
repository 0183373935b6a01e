#pragma once
// The desktop's colour scheme and language on Linux: the XDG desktop portal over the
// session bus, GSettings, and the locale variables.
//
// Each is read once when the object is made and kept current from then on by the
// portal's SettingChanged signal (and its name coming and going) and GSettings' changed
// signal, so a reader never waits on the bus. The signals arrive on the default main
// context, which the program's main loop runs.
#include <gio/gio.h>

#include <mutex>

#include "app/context/desktop_settings.hpp"

namespace tessaron::app::context {

class LinuxDesktopSettings final : public DesktopSettings {
 public:
  LinuxDesktopSettings();
  ~LinuxDesktopSettings() override;
  LinuxDesktopSettings(const LinuxDesktopSettings&) = delete;
  LinuxDesktopSettings& operator=(const LinuxDesktopSettings&) = delete;

  std::optional<std::uint32_t> portal_color_scheme() override;
  std::optional<std::string> gsettings_color_scheme() override;
  std::optional<std::string> preferred_language_tag() override;

 private:
  void watch_portal();
  void watch_gsettings();
  void set_portal(std::optional<std::uint32_t> scheme);
  void read_gsettings();

  static void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self);
  static void on_portal_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void on_portal_vanished(GDBusConnection*, const gchar*, gpointer self);
  static void on_portal_read(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_gsettings_changed(GSettings*, const gchar*, gpointer self);

  std::mutex lock_;
  std::optional<std::uint32_t> portal_;
  std::optional<std::string> gsettings_;
  std::optional<std::string> language_;

  GDBusConnection* bus_ = nullptr;
  guint signal_id_ = 0;
  guint name_watch_ = 0;
  GCancellable* cancellable_ = nullptr;
  GSettings* settings_ = nullptr;
  gulong changed_handler_ = 0;
};

}  // namespace tessaron::app::context
