#pragma once
// What the shell hands the dispatcher for one call of the page, and the
// small interfaces of the shell that command bodies use.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "app/tiny_store/tiny_store_access.hpp"
#include "command/core/responder.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

namespace json = boost::json;

// The shell's handle on the running application, taken from the calling
// window. Bodies use it to reach the page, to end the process and to reach
// the key-value store of application flags.
class AppHandle : public std::enable_shared_from_this<AppHandle>, public app::tiny_store::TinyStoreAccess {
 public:
  virtual ~AppHandle() = default;
  // Sends an event with its JSON payload to every window of the page.
  virtual prelude::Result<void> emit(std::string_view event, const json::value& payload) = 0;
  // Ends the event loop with the restart code and starts the program again
  // with the same arguments; does not return in the real shell.
  virtual void restart() = 0;
  // Asks the event loop to end the process with this exit code.
  virtual void exit(int code) = 0;
  // The application's package version text (semantic version).
  virtual std::string package_version() const = 0;
};

// Runs work on the thread that runs the shell's event loop.
class MainThreadExecutor {
 public:
  virtual ~MainThreadExecutor() = default;
  virtual void post(std::function<void()> work) = 0;
};

struct BytesPayload {
  std::vector<std::uint8_t> bytes;
};

using Payload = std::variant<json::value, BytesPayload>;

struct CommandCall {
  std::string name;
  Payload payload;
  std::string window_label;
  std::shared_ptr<AppHandle> handle;
  Responder respond;  // answers once
};

}  // namespace tessaron::command
