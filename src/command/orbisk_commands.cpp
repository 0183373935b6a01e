#include "command/orbisk_commands.hpp"

#include <optional>

#include "command/core/binding.hpp"
#include "device/device_manager.hpp"
#include "device/orbisk/command/pairing.hpp"

namespace tessaron::command {
namespace {

// The device list stays locked for the whole request, as the kit's lists are read under it.
asio::awaitable<std::optional<bool>> orbisk_request_pairing() {
  auto manager = device::device_manager()->lock();
  auto list = manager->devices->lock();
  co_return device::orbisk::command::request_pairing(list->orbisk.get());
}

}  // namespace

std::vector<Binding> orbisk_command_bindings() {
  return {bind_async("orbisk_request_pairing", &orbisk_request_pairing)};
}

}  // namespace tessaron::command
