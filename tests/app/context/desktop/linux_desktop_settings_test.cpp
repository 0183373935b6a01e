#include "app/context/desktop/linux_desktop_settings.hpp"

#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/eventually.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace tessaron::app::context {
namespace {

namespace fs = std::filesystem;

pid_t spawn_process(std::vector<std::string> args, posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs the default main context, where the settings' signals arrive, until pred holds.
template <class Pred>
bool settle(Pred pred) {
  return test_support::eventually([&] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return pred();
  });
}

// The portal's answers, chosen per case.
enum class PortalAnswer { DoubleWrapped, SingleWrapped, WrongType, Error };
std::atomic<PortalAnswer> g_answer{PortalAnswer::DoubleWrapped};
std::atomic<std::uint32_t> g_scheme{1};

void handle_portal_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  g_variant_get(parameters, "(&s&s)", &ns, &key);
  if (std::string_view(method) != "Read" || std::string_view(ns) != "org.freedesktop.appearance" ||
      std::string_view(key) != "color-scheme" || g_answer == PortalAnswer::Error) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "not found");
    return;
  }
  GVariant* value = g_answer == PortalAnswer::WrongType ? g_variant_new_string("dark") : g_variant_new_uint32(g_scheme);
  if (g_answer == PortalAnswer::DoubleWrapped) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

// A private session bus with a fake portal on it, served by its own thread.
class FakePortalBus : public ::testing::Test {
 protected:
  void SetUp() override {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
    daemon_ = spawn_process({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    ASSERT_GT(daemon_, 0);
    std::string address;
    char c;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(pipe_fds[0]);
    ASSERT_FALSE(address.empty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    service_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(service_, nullptr);
    // The portal's object; its method calls run on the loop's thread.
    static const char* kXml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method></interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable{handle_portal_call, nullptr, nullptr, {}};
    guint id = g_dbus_connection_register_object(service_, "/org/freedesktop/portal/desktop",
                                                 info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    g_main_context_pop_thread_default(context_);
    g_dbus_node_info_unref(info);
    ASSERT_NE(id, 0u);
    runner_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
  }

  // Takes the portal's name: from now on calls reach the fake portal.
  void publish_portal() {
    GVariant* reply = g_dbus_connection_call_sync(
        service_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
  }

  void TearDown() override {
    g_main_loop_quit(loop_);
    if (runner_.joinable()) runner_.join();
    if (service_) g_object_unref(service_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    if (daemon_ > 0) {
      // The process-wide session connection raises SIGTERM when its bus goes away,
      // from its own thread, which can come before the test process has ended.
      if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
      }
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, nullptr, 0);
    }
  }

  pid_t daemon_ = -1;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* service_ = nullptr;
  std::thread runner_;
  // The portal tells its listeners that a setting changed.
  void emit_setting_changed(const char* ns, const char* key, GVariant* value) {
    ASSERT_TRUE(g_dbus_connection_emit_signal(service_, nullptr, "/org/freedesktop/portal/desktop",
                                              "org.freedesktop.portal.Settings", "SettingChanged",
                                              g_variant_new("(ssv)", ns, key, value), nullptr));
  }

  // A round trip to the portal over the program's own bus connection: everything the
  // portal sent before its answer has then reached that connection; running the default
  // main context afterwards hands it to the settings.
  void flush() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.portal.Desktop",
                                                  "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Peer",
                                                  "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
    g_object_unref(bus);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

};

// The session bus is one connection for the whole process, so one test owns it.
TEST_F(FakePortalBus, ReadAtStartThenKeptCurrentByThePortalsSignalsAndName) {
  LinuxDesktopSettings desktop;
  EXPECT_EQ(desktop.portal_color_scheme(), std::nullopt) << "no portal on the bus";
  g_answer = PortalAnswer::DoubleWrapped;
  g_scheme = 1;
  publish_portal();  // a portal that starts later is read when its name appears
  EXPECT_TRUE(settle([&] { return desktop.portal_color_scheme() == 1u; }));

  {
    struct Case { PortalAnswer answer; std::uint32_t scheme; std::optional<std::uint32_t> expected; };
    const Case cases[] = {
        {PortalAnswer::DoubleWrapped, 1, 1u},
        {PortalAnswer::DoubleWrapped, 2, 2u},
        {PortalAnswer::SingleWrapped, 1, 1u},
        {PortalAnswer::SingleWrapped, 0, 0u},
        {PortalAnswer::WrongType, 1, std::nullopt},
        {PortalAnswer::Error, 1, std::nullopt},
    };
    for (const auto& c : cases) {
      g_answer = c.answer;
      g_scheme = c.scheme;
      LinuxDesktopSettings desktop;  // known at once, with no main loop turn
      EXPECT_EQ(desktop.portal_color_scheme(), c.expected) << static_cast<int>(c.answer) << " " << c.scheme;
    }
  }

  struct Case { const char* ns; const char* key; GVariant* value; std::optional<std::uint32_t> expected; };
  const Case cases[] = {
      {"org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(2), 2u},
      {"org.freedesktop.appearance", "contrast", g_variant_new_uint32(1), 2u},  // another key: ignored
      {"org.gnome.desktop.interface", "color-scheme", g_variant_new_uint32(1), 2u},  // another namespace
      {"org.freedesktop.appearance", "color-scheme", g_variant_new_variant(g_variant_new_uint32(0)), 0u},
      {"org.freedesktop.appearance", "color-scheme", g_variant_new_string("dark"), std::nullopt},
      {"org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(1), 1u},
  };
  for (const auto& c : cases) {
    emit_setting_changed(c.ns, c.key, c.value);
    flush();
    EXPECT_EQ(desktop.portal_color_scheme(), c.expected) << c.ns << " " << c.key;
  }

  GVariant* released = g_dbus_connection_call_sync(
      service_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", "org.freedesktop.portal.Desktop"), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  ASSERT_NE(released, nullptr);
  g_variant_unref(released);
  EXPECT_TRUE(settle([&] { return !desktop.portal_color_scheme().has_value(); })) << "a portal that ends says nothing";
}

// GSettings keeps its schema source for the process: each case runs in a child process.
TEST(GSettingsColorScheme, SchemaWithKeyThenChangedWithoutKeyOrMissing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // GLib may have started threads already
  struct Case { std::string schema_keys; std::optional<std::string> expected; };
  const Case cases[] = {
      {"<key name='color-scheme' type='s'><default>'prefer-dark'</default></key>", "prefer-dark"},
      {"<key name='gtk-theme' type='s'><default>'Adwaita'</default></key>", std::nullopt},  // an older schema
      {"", std::nullopt},  // no schema at all
  };
  for (const auto& c : cases) {
    test_support::TempDir temp;
    const fs::path& dir = temp.path();
    if (!c.schema_keys.empty()) {
      std::ofstream(dir / "org.gnome.desktop.interface.gschema.xml")
          << "<schemalist><schema id='org.gnome.desktop.interface' path='/org/gnome/desktop/interface/'>"
          << c.schema_keys << "</schema></schemalist>";
      pid_t compiler = spawn_process({"glib-compile-schemas", dir.string()});
      int status = 0;
      ASSERT_EQ(::waitpid(compiler, &status, 0), compiler);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EXIT(
        {
          ::setenv("GSETTINGS_SCHEMA_DIR", dir.c_str(), 1);
          ::setenv("XDG_DATA_DIRS", dir.c_str(), 1);  // hide the installed schemas
          ::setenv("GSETTINGS_BACKEND", "memory", 1);
          LinuxDesktopSettings desktop;
          bool right = desktop.gsettings_color_scheme() == c.expected;
          if (right && c.expected) {  // a change made elsewhere reaches the kept value
            GSettings* other = g_settings_new("org.gnome.desktop.interface");
            g_settings_set_string(other, "color-scheme", "prefer-light");
            right = settle([&] { return desktop.gsettings_color_scheme() == "prefer-light"; });
            g_object_unref(other);
          }
          // The child ran the test again from its start (the threadsafe style), so this is
          // its own folder, which std::exit would leave behind.
          std::error_code ignored;
          fs::remove_all(dir, ignored);
          std::exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.schema_keys;
  }
}

}  // namespace
}  // namespace tessaron::app::context
