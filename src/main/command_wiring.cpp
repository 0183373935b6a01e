/*
 * Joins the page bridge to the command dispatcher. Each invocation is repacked as a command call
 * that carries its arguments, the window's label, a handle to the application and the responder;
 * the dispatcher either takes the call or leaves it to the server. Commands reach the shell
 * through that handle, and the dispatcher reaches the GTK loop through the executor it is built
 * with.
 */
#include "main/command_wiring.hpp"

#include <memory>

#include <boost/json/serialize.hpp>

#include "app/tiny_store/tiny_store.hpp"
#include "command/command_bindings.hpp"
#include "command/core/dispatcher.hpp"
#include "main/context_port.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tessaron::main {
namespace {

namespace json = boost::json;

class ShellAppHandle final : public command::AppHandle {
 public:
  explicit ShellAppHandle(shell::Application& app) : app_(app) {}

  prelude::Result<void> emit(std::string_view event, const json::value& payload) override {
    return app_.send_event(event, json::serialize(payload));
  }
  void restart() override { app_.lifecycle().request_restart(app_.argv()); }
  void exit(int code) override { app_.lifecycle().request_exit(code); }
  std::string package_version() const override { return std::string(shell::kVersion); }
  std::optional<json::value> tiny_store_get(std::string_view key) override {
    return app::tiny_store::open_tiny_store()->get(key);
  }
  prelude::Result<void> tiny_store_set(std::string_view key, json::value value) override {
    auto store = app::tiny_store::open_tiny_store();
    store->set(key, std::move(value));
    // The result is that of the save alone; when it fails, the value set above is not taken back
    // here.
    return store->save();
  }

 private:
  shell::Application& app_;
};

// Hands work to the GTK main loop without waiting: the caller is a bridge task.
class GtkMainThread final : public command::MainThreadExecutor {
 public:
  void post(std::function<void()> work) override {
    platform::gtk::post_to_main(std::move(work));
  }
};

}  // namespace

std::shared_ptr<command::Dispatcher> make_dispatcher() {
  // Static, so that the executor outlives this call, as the dispatcher given it does.
  static GtkMainThread main_thread;
  return std::make_shared<command::Dispatcher>(main_thread, command::bound_commands());
}

bridge::InvokeHandler make_command_handler(shell::Application& app, std::shared_ptr<command::Dispatcher> dispatcher) {
  command::install_app_context(process_context_port());
  auto handle = std::make_shared<ShellAppHandle>(app);

  return [handle, dispatcher = std::move(dispatcher)](bridge::Invocation& invocation, bridge::Responder& responder) {
    // From here the call owns the arguments and the responder, so neither may be used through the
    // parameters. An unclaimed call gives the responder back below, but not the arguments.
    command::CommandCall call{invocation.command, std::move(invocation.args), invocation.window_label, handle,
                              std::move(responder)};
    if (dispatcher->handle_invoke(call)) return true;
    // Not a command: the responder goes back to the server, which answers not found.
    responder = std::move(call.respond);
    return false;
  };
}

}  // namespace tessaron::main
