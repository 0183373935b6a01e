/*
 * Answers from cached values guarded by one mutex. The constructor fills the cache with the
 * language, then GSettings, then the portal, and registers callbacks that hold the raw object
 * pointer and store later changes. A portal value passes from a reply or a signal through
 * scheme_of into set_portal, which gets none when the portal fails or vanishes. The destructor has
 * to undo the registrations, since the callbacks write into this object.
 */
#include "app/context/desktop/linux_desktop_settings.hpp"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/context/appearance.hpp"

namespace tessaron::app::context {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
// Only the first read at start waits, and a stuck portal may not hold the start long.
constexpr int kPortalTimeoutMs = 250;

struct VariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

// The colour scheme inside a portal value, which some portals wrap in one variant more
// than its signature says.
std::optional<std::uint32_t> scheme_of(GVariant* wrapped) {
  // A reference of its own, so the loop can release what it holds without touching the caller's
  // value.
  VariantPtr value(g_variant_ref(wrapped));
  while (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT)) {
    // The inner value arrives as a new reference before reset drops the wrapper. A uint32 1 inside
    // two variants is reached in two rounds.
    value.reset(g_variant_get_variant(value.get()));
  }
  // g_variant_get_uint32 accepts this type only, so a value of another type counts as no answer.
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(value.get());
}

// A Read reply "(v)": the scheme, or none for a failed call.
std::optional<std::uint32_t> scheme_of_reply(GVariant* reply) {
  if (reply == nullptr) return std::nullopt;
  // Takes over the caller's reference to the reply; the child below is a new reference and needs
  // an owner too.
  VariantPtr outer(reply);
  VariantPtr value(g_variant_get_child_value(outer.get(), 0));
  return scheme_of(value.get());
}

// The result has a floating reference, which the D-Bus call it is passed to takes over. Nobody
// frees it here, and each call needs a fresh one.
GVariant* read_parameters() { return g_variant_new("(ss)", kAppearance, kColorScheme); }

}  // namespace

// The language has no watcher, so a later change of the locale variables is not seen. The two
// watch functions return quietly when their source is absent and leave its value empty.
LinuxDesktopSettings::LinuxDesktopSettings()
    : language_(language_tag_from_locale([](const char* name) { return std::getenv(name); })) {
  watch_gsettings();
  watch_portal();
}

LinuxDesktopSettings::~LinuxDesktopSettings() {
  if (cancellable_ != nullptr) {
    // A portal read still in flight then ends with the cancelled error, which tells on_portal_read
    // not to touch self.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (name_watch_ != 0) g_bus_unwatch_name(name_watch_);
  // Null pointers and zero ids mark set-up steps that were not reached, so each is checked before
  // it is undone.
  if (bus_ != nullptr) {
    if (signal_id_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signal_id_);
    g_object_unref(bus_);
  }
  if (settings_ != nullptr) {
    g_signal_handler_disconnect(settings_, changed_handler_);
    g_object_unref(settings_);
  }
}

void LinuxDesktopSettings::watch_portal() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // Without a session bus the portal value stays none, and the theme is decided by GSettings.
  if (bus_ == nullptr) return;
  cancellable_ = g_cancellable_new();
  // Subscribed before the first read, so no change falls between the two.
  signal_id_ = g_dbus_connection_signal_subscribe(bus_, kPortalName, kSettingsInterface, "SettingChanged",
                                                  kPortalPath, kAppearance, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &on_setting_changed, this, nullptr);
  // A portal that is not running fails at once instead of being started by the bus.
  set_portal(scheme_of_reply(g_dbus_connection_call_sync(bus_, kPortalName, kPortalPath, kSettingsInterface, "Read",
                                                         read_parameters(), G_VARIANT_TYPE("(v)"),
                                                         G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs,
                                                         nullptr, nullptr)));
  // A portal that starts or restarts later is read again when its name appears.
  name_watch_ = g_bus_watch_name_on_connection(bus_, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE, &on_portal_appeared,
                                               &on_portal_vanished, this, nullptr);
}

void LinuxDesktopSettings::watch_gsettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  // TRUE searches the parent sources as well, not just the first one.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return;
  // Reading a key the schema lacks aborts the process, and older schemas lack this one.
  if (g_settings_schema_has_key(schema, kColorScheme)) {
    settings_ = g_settings_new_full(schema, nullptr, nullptr);
    // The handler is connected before the read: GSettings promises change signals for a key only
    // once it has been read with a handler in place.
    changed_handler_ = g_signal_connect(settings_, "changed::color-scheme", G_CALLBACK(&on_gsettings_changed), this);
    read_gsettings();
  }
  // settings_ keeps its own reference to the schema, so the one from the lookup is dropped whether
  // or not the key exists.
  g_settings_schema_unref(schema);
}

void LinuxDesktopSettings::set_portal(std::optional<std::uint32_t> scheme) {
  std::lock_guard guard(lock_);
  portal_ = scheme;
}

void LinuxDesktopSettings::read_gsettings() {
  // Fetched before the lock is taken, so readers wait only for the copy into gsettings_; the
  // fetched string is ours to free.
  gchar* value = g_settings_get_string(settings_, kColorScheme);
  std::lock_guard guard(lock_);
  gsettings_ = value;
  g_free(value);
}

void LinuxDesktopSettings::on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar*, GVariant* parameters, gpointer self) {
  // g_variant_get needs a value that matches its format, so a signal of another shape is dropped
  // first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The "&s" strings are borrowed from parameters and need no freeing, while "v" gives a new
  // reference that owned releases on every return.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
  VariantPtr owned(value);
  // The subscription filters on the namespace alone, so changes of other appearance keys arrive
  // here too.
  if (std::string_view(ns) != kAppearance || std::string_view(key) != kColorScheme) return;
  static_cast<LinuxDesktopSettings*>(self)->set_portal(scheme_of(value));
}

void LinuxDesktopSettings::on_portal_appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self) {
  auto* settings = static_cast<LinuxDesktopSettings*>(self);
  // Asynchronous, as this runs on the main loop, and -1 selects the default timeout instead of the
  // short one used at start. The watch also reports a portal that is already running, so one that
  // missed the start-up limit is asked again.
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read", read_parameters(),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, settings->cancellable_,
                         &on_portal_read, self);
}

void LinuxDesktopSettings::on_portal_vanished(GDBusConnection*, const gchar*, gpointer self) {
  // Also called when the name has no owner as the watch begins. Storing none makes
  // resolve_color_theme turn to GSettings instead of a stale answer.
  static_cast<LinuxDesktopSettings*>(self)->set_portal(std::nullopt);
}

void LinuxDesktopSettings::on_portal_read(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // A cancelled read belongs to an object that is gone.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  if (error != nullptr) g_error_free(error);
  // After any other failure reply is null, which becomes none and clears an earlier portal value.
  static_cast<LinuxDesktopSettings*>(self)->set_portal(scheme_of_reply(reply));
}

void LinuxDesktopSettings::on_gsettings_changed(GSettings*, const gchar*, gpointer self) {
  static_cast<LinuxDesktopSettings*>(self)->read_gsettings();
}

// The getters copy the value while the guard is held, so a signal cannot change it halfway.
std::optional<std::uint32_t> LinuxDesktopSettings::portal_color_scheme() {
  std::lock_guard guard(lock_);
  return portal_;
}

std::optional<std::string> LinuxDesktopSettings::gsettings_color_scheme() {
  std::lock_guard guard(lock_);
  return gsettings_;
}

std::optional<std::string> LinuxDesktopSettings::preferred_language_tag() {
  std::lock_guard guard(lock_);
  return language_;
}

}  // namespace tessaron::app::context
