#include "device/port_watcher_host.hpp"

#include "device/lent_port_link.hpp"
#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"

namespace tessaron::device {

DeviceManagerPortWatcherHost::DeviceManagerPortWatcherHost(DeviceManager shares, FamilySetUpEnvironment env)
    : shares_(std::move(shares)), env_(std::move(env)) {}

std::optional<serial_device::communicator::PortFilter> DeviceManagerPortWatcherHost::installer_target() {
  auto slot = shares_.firmware_installer->lock();
  auto target = slot->state->lock()->target;
  if (!target) return std::nullopt;
  return serial_device::communicator::PortFilter{target->kind, std::move(target->id)};
}

void DeviceManagerPortWatcherHost::setup_device(serial_device::communicator::SerialDevice device,
                                                const std::string& serial_number, SerialDeviceKind kind) {
  auto link = std::make_unique<hc::handler::serial::SerialHandler>(std::move(device));
  device::setup_device(*shares_.devices, std::move(link), serial_number, kind, env_);
}

void DeviceManagerPortWatcherHost::select_device_if_none(const std::string& serial_number, SerialDeviceKind kind) {
  const std::optional<DeviceKind> family = serial_device::communicator::dongle_family(kind);
  if (!family) return;
  // A dongle of a family not built yet has no device to show and must not hold the selection.
  if (find_device(*shares_.devices->lock(), serial_number) == nullptr) return;
  auto state = shares_.device_state->lock();
  if (!state->selected_device) state->selected_device = SelectedDevice{serial_number, *family};
}

std::vector<std::string> DeviceManagerPortWatcherHost::returned_ports() {
  std::vector<std::string> returned;
  auto list = shares_.devices->lock();
  for (const Device& device : list->devices) {
    auto link = device_link(device)->lock();
    auto* lent = dynamic_cast<LentPortLink*>(link->get());
    if (lent != nullptr && !lent->is_alive()) returned.push_back(device_id(device));
  }
  return returned;
}

std::vector<std::string> DeviceManagerPortWatcherHost::remove_dead_devices() {
  auto list = shares_.devices->lock();
  return device::remove_dead_devices(*list);
}

}  // namespace tessaron::device
