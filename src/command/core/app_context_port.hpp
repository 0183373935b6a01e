#pragma once
// What command bodies read and set of the process-wide application context.
// The start-up code installs the real context once, before any command runs.
#include <filesystem>
#include <optional>

namespace tessaron::command {

class AppContextPort {
 public:
  virtual ~AppContextPort() = default;
  virtual std::filesystem::path resource_dir() const = 0;
  virtual std::filesystem::path log_path() const = 0;  // empty until start-up recorded it
  virtual std::optional<std::filesystem::path> config_path() const = 0;
  virtual bool is_initialized() const = 0;
  virtual void set_initialized() = 0;
  virtual void set_config_ready() = 0;
  virtual void set_webview_activated() = 0;
  // The configuration file comes from a newer version and has no copy for this one.
  virtual bool is_config_downgrade_pending() const = 0;
};

void install_app_context(AppContextPort& context);
AppContextPort& app_context();

}  // namespace tessaron::command
