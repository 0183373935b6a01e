#include "app/context/desktop/linux_desktop_settings.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>

#include "app/context/appearance.hpp"

namespace tessaron::app::context {
namespace {

// Asked on every view tick: a portal that is not running must fail at once instead of
// being started by the bus, and a stuck one may not hold the task long.
constexpr int kPortalTimeoutMs = 250;

struct VariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

}  // namespace

std::optional<std::uint32_t> LinuxDesktopSettings::portal_color_scheme() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return std::nullopt;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Settings", "Read",
      g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs, nullptr, nullptr);
  g_object_unref(bus);
  if (reply == nullptr) return std::nullopt;
  VariantPtr outer(reply);
  // Read wraps the value in one variant more than its signature says on most portals.
  VariantPtr value(g_variant_get_child_value(outer.get(), 0));
  while (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT)) {
    value.reset(g_variant_get_variant(value.get()));
  }
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(value.get());
}

std::optional<std::string> LinuxDesktopSettings::gsettings_color_scheme() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return std::nullopt;
  // Reading a key the schema lacks aborts the process, and older schemas lack this one.
  bool has_key = g_settings_schema_has_key(schema, "color-scheme");
  std::optional<std::string> result;
  if (has_key) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* value = g_settings_get_string(settings, "color-scheme");
    result = value;
    g_free(value);
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return result;
}

std::optional<std::string> LinuxDesktopSettings::preferred_language_tag() {
  return language_tag_from_locale([](const char* name) { return std::getenv(name); });
}

}  // namespace tessaron::app::context
