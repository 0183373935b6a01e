#include "command/driver_commands.hpp"

#include "command/core/app_context_port.hpp"
#include "openvr_driver/vrpathreg.hpp"

namespace tessaron::command {
namespace {

asio::awaitable<prelude::Result<void>> install_openvr_driver() {
  co_return co_await openvr_driver::install_openvr_driver(app_context().resource_dir());
}

asio::awaitable<prelude::Result<void>> uninstall_openvr_driver() {
  co_await openvr_driver::remove_openvr_drivers();
  co_return prelude::Result<void>{};
}

asio::awaitable<prelude::Result<bool>> is_openvr_driver_installed() {
  co_return co_await openvr_driver::is_openvr_driver_installed();
}

}  // namespace

std::vector<Binding> openvr_driver_command_bindings() {
  return {
      bind_async("install_openvr_driver", &install_openvr_driver),
      bind_async("uninstall_openvr_driver", &uninstall_openvr_driver),
      bind_async("is_openvr_driver_installed", &is_openvr_driver_installed),
  };
}

}  // namespace tessaron::command
