// The program's entry: assembles the desktop shell and hands the main thread to its
// event loop, which keeps it until the process ends.
#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/config/data_path.hpp"
#include "app/config/save_task.hpp"
#include "app/context/context.hpp"
#include "app/file_io/stale_temporaries.hpp"
#include "app/tiny_store/key_value_store.hpp"
#include "app_log/logger.hpp"
#include "assets/asset_store.hpp"
#include "bridge/bridge_file.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/facility_registry.hpp"
#include "bridge/key_ring.hpp"
#include "bridge/server.hpp"
#include "device/shared/onnx/environment.hpp"
#include "main/browser_main_window.hpp"
#include "main/command_wiring.hpp"
#include "main/exit_signals.hpp"
#include "main/initialize_app.hpp"
#include "main/log_file.hpp"
#include "main/main_window.hpp"
#include "main/setup_app.hpp"
#include "main/startup_bindings.hpp"
#include "main/typed_binding_builder.hpp"
#include "platform/autostart.hpp"
#include "platform/desktop_toolkit_loader.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/runtime_dir.hpp"
#include "platform/single_instance.hpp"
#include "prelude/runtime.hpp"
#include "shell/application.hpp"
#include "shell/facilities.hpp"
#include "shell/generated_context.hpp"
#include "shell/lifecycle.hpp"
#include "shell/resource_folder.hpp"

namespace {

using namespace tessaron;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// The generated context is built on a thread of its own with an 8 MiB stack.
shell::GeneratedContext build_context() {
  shell::GeneratedContext context;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8u << 20);
  pthread_t thread;
  int error = pthread_create(
      &thread, &attributes,
      [](void* out) -> void* {
        *static_cast<shell::GeneratedContext*>(out) = shell::generated_context();
        return nullptr;
      },
      &context);
  pthread_attr_destroy(&attributes);
  if (error != 0) fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  pthread_join(thread, nullptr);
  return context;
}

// The process ends at once, without its save task's next tick: a change made just before
// is written first, and so is the start of the restarted copy, which reads the files.
void flush_stores() {
  app::config::flush_config_store();
  app::tiny_store::KeyValueStore::finish_saves();
}

// The desktop toolkit's libraries load on a thread of their own while the main thread
// goes on with the start-up; there is nothing to load where no display can be opened.
std::future<prelude::Result<platform::DesktopToolkit*>> start_loading_toolkit() {
  if (!platform::may_have_display(std::getenv)) return {};
  auto folder = shell::executable_folder();
  if (!folder.ok()) fail(folder.error().message);
  return std::async(std::launch::async, [folder = folder.value()] { return platform::load_desktop_toolkit(folder); });
}

std::string working_dir() {
  std::error_code ec;
  auto dir = std::filesystem::current_path(ec);
  return ec ? std::string() : dir.string();
}

}  // namespace

int main(int argc, char** argv) {
  app::context::install_fatal_state_hook();
  auto toolkit_loading = start_loading_toolkit();
  // First, before any file or window: without the inference runtime nothing else starts.
  if (const auto& onnx = device::shared::onnx::onnx_environment(); !onnx.ok()) {
    fail("Failed to set the ONNX Runtime environment: " + onnx.error().message);
  }

  const std::vector<std::string> args(argv, argv + argc);
  const bool start_hidden = main::is_hidden_start(args);

  // The command set and the ten events, described once into one type collection.
  auto typed_bindings = main::make_typed_binding_builder(main::make_dispatcher());
  if (!typed_bindings.ok()) fail(typed_bindings.error().message);

  // A second copy hands over to the running one and ends before any window exists.
  auto runtime_dir = platform::runtime_dir();
  if (!runtime_dir.ok()) fail(runtime_dir.error().message);
  auto* instance = new platform::SingleInstance();  // held for the process's life
  auto role = instance->claim(runtime_dir.value(), args, working_dir());
  if (!role.ok()) fail(role.error().message);
  if (role.value() == platform::SingleInstance::Role::HandedOver) {
    delete instance;
    return 0;
  }
  // Saves killed mid-write leave their temporary files; no other copy is writing now.
  app::file_io::remove_stale_temporaries(runtime_dir.value());
  if (auto data_dir = app::config::app_data_dir()) app::file_io::remove_stale_temporaries(*data_dir);
  // The log before anything can run a command: a page may call one as soon as the bridge
  // serves, before the main loop gets to the set-up, and its lines belong in this log.
  // It becomes the error stream in the set-up, after the toolkit's start-up chatter.
  main::rotate_log_file();
  const int log_fd = main::open_log_file();
  app_log::init_logger(log_fd);

  static const shell::GeneratedContext context = build_context();
  platform::gtk::mark_main_thread();
  platform::DesktopToolkit* toolkit = nullptr;
  if (toolkit_loading.valid()) {
    auto loaded = toolkit_loading.get();
    if (!loaded.ok()) fail(loaded.error().message);
    toolkit = loaded.value();
  }
  const bool has_display = toolkit != nullptr && toolkit->open_display(&argc, &argv);
  prelude::start_runtime();

  static bridge::KeyRing keys;
  static bridge::EventHub hub;
  static bridge::FacilityRegistry facilities;
  static shell::Lifecycle lifecycle([](int code) {
    flush_stores();
    std::_Exit(code);
  });
  lifecycle.add_hook(main::on_app_event);
  lifecycle.set_before_restart([instance] {
    flush_stores();
    instance->release();
  });
  main::exit_on_signals(prelude::runtime(), lifecycle);

  std::unique_ptr<platform::DesktopWindows> windows;
  std::unique_ptr<platform::TrayService> tray;
  if (has_display) {
    windows = toolkit->make_windows(keys, [] { lifecycle.request_exit(std::nullopt); });
    toolkit->set_default_window_icon(context.default_window_icon, shell::kIconSize);
    tray = toolkit->make_tray(context.default_window_icon, shell::kIconSize, runtime_dir.value());
  }
  // Resolved now: at log-on the entry is run by the session, for which /proc/self/exe names itself.
  auto executable = shell::executable_path();
  if (!executable.ok()) fail(executable.error().message);
  static const platform::Autostart autostart(platform::Autostart::default_entry(), executable.value(), {"--hidden"});
  static shell::Application app(context, hub, lifecycle, windows.get(), args);
  if (start_hidden) app.page_show_hold().hold();  // before any page can load
  shell::register_facilities(facilities, windows.get(), autostart, app.page_show_hold());
  static main::StartupBindings bindings = main::make_startup_bindings();
  static bridge::Server server(prelude::runtime(), assets::embedded_store(), keys, hub, facilities,
                               main::make_command_handler(app, typed_bindings.value().command_handler()));
  if (!has_display) server.watch_event_sockets(main::browser_main_window_watch(bindings.record_main_window_open));
  auto port = server.start();
  if (!port.ok()) fail("running the application failed: " + port.error().message);
  if (windows) windows->set_base_url(server.url());
  if (auto written = bridge::write_bridge_file(runtime_dir.value(), port.value(), keys.issue("main")); !written.ok()) {
    fail(written.error().message);
  }

  instance->listen(prelude::runtime(), [](std::vector<std::string>, std::string) {
    main::on_second_instance(app, bindings.hooks);
  });

  if (has_display) {
    for (const auto& settings : context.windows) {
      if (auto created = windows->create(settings); !created.ok()) fail(created.error().message);
    }
  }

  static main::SetupOptions setup{
      .typed_bindings = std::move(typed_bindings).value(),
      .start_hidden = start_hidden,
      .page_url = server.url(),
      .tray = tray.get(),
      .spawn_initialize_app =
          [] {
            prelude::spawn(main::initialize_app(app, bindings.hooks,
                                                {bindings.view_source.get(), bindings.record_main_window_open}));
          },
      .log_fd = log_fd,
  };
  g_idle_add_once([](gpointer) { main::setup_app(app, bindings.hooks, setup); }, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);  // the process ends inside the loop, through an exit request
  return 0;
}
