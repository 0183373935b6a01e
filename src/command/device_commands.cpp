/*
 * Adapts the device functions that work on the shared device manager to the coroutine form that
 * bind_async takes, and binds each to its table name.
 */
#include "command/device_commands.hpp"

#include "device/device_commands.hpp"

namespace tessaron::command {
namespace {

namespace firmware = serial_device::firmware_installer;

// Fetched anew on each call, so the manager must exist when a body runs, not when the bindings are
// made.
prelude::MutexLocked<device::DeviceManager>& manager() { return *device::device_manager(); }

asio::awaitable<void> device_deselect_device() {
  device::deselect_device(manager());
  co_return;
}

// The id is taken by value so that the coroutine's own frame holds it; a reference could dangle
// once the caller is gone.
asio::awaitable<void> device_select_device_id(std::string id) {
  device::select_device_id(manager(), id);
  co_return;
}

asio::awaitable<bool> device_is_main_handheld_controller(std::string id) {
  co_return device::is_main_handheld_controller(manager(), id);
}

asio::awaitable<void> device_set_main_handheld_controller(std::optional<std::string> id) {
  device::set_main_handheld_controller(manager(), std::move(id));
  co_return;
}

asio::awaitable<void> device_initialize_firmware_installer() {
  device::initialize_firmware_installer(manager());
  co_return;
}

asio::awaitable<firmware::FirmwareInstallerState> device_get_firmware_installer_state() {
  co_return device::get_firmware_installer_state(manager());
}

// Returns a Result, in line with the row's kFallible; the other bodies here have no failure to
// report.
asio::awaitable<prelude::Result<void>> device_install_firmware(firmware::FirmwareInstallerTarget target) {
  co_return device::install_firmware(manager(), std::move(target));
}

}  // namespace

std::vector<Binding> device_command_bindings() {
  // The names must match those in kDeviceRows, but the order is free because the dispatcher looks
  // bindings up by name.
  return {bind_async("device_deselect_device", &device_deselect_device),
          bind_async("device_select_device_id", &device_select_device_id),
          bind_async("device_is_main_handheld_controller", &device_is_main_handheld_controller),
          bind_async("device_set_main_handheld_controller", &device_set_main_handheld_controller),
          bind_async("device_initialize_firmware_installer", &device_initialize_firmware_installer),
          bind_async("device_get_firmware_installer_state", &device_get_firmware_installer_state),
          bind_async("device_install_firmware", &device_install_firmware)};
}

}  // namespace tessaron::command
