/*
 * Answers the commands' questions about the application from the process-wide context. Each
 * accessor locks for one expression and returns a copy, so two calls in a row may see different
 * states.
 */
#include "main/context_port.hpp"

#include "app/config/config_file.hpp"
#include "app/context/context.hpp"

namespace tessaron::main {
namespace {

using app::context::app_context;

class ProcessContextPort final : public command::AppContextPort {
 public:
  std::filesystem::path resource_dir() const override { return app_context()->read()->resource_dir; }
  std::filesystem::path log_path() const override { return app_context()->read()->log_path; }
  std::optional<std::filesystem::path> config_path() const override { return app_context()->read()->config_path; }
  bool is_initialized() const override { return app::context::is_app_initialized(); }
  void set_initialized() override { app::context::mark_app_initialized(); }
  void set_config_ready() override { app::context::mark_config_ready(); }
  void set_webview_activated() override { app_context()->write()->is_webview_activated = true; }
  bool is_config_downgrade_pending() const override {
    // The path is copied out first, so the lock is already released when the config check runs.
    // With no path stored, the answer is false.
    auto path = config_path();
    return path && app::config::is_config_downgrade_pending(*path);
  }
};

}  // namespace

command::AppContextPort& process_context_port() {
  static ProcessContextPort port;
  return port;
}

}  // namespace tessaron::main
