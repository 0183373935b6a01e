/*
 * Carries out registry-wide commands by taking the manager's lock first and then one of its parts.
 * Most calls read or write a single field and return. The firmware installation instead claims the
 * installer slot, detaches the dongle's link and hands the rest to a spawned task, which frees the
 * slot when it ends.
 */
#include "device/device_commands.hpp"

#include "app_log/log.hpp"
#include "app_log/value_cut.hpp"
#include "device/lent_port_link.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {
namespace {

constexpr std::string_view kLogTarget = "tessaron::device";

// The loan of the lent port ends with the installer, after its target is cleared: the
// watcher then lists the port again and takes it back.
boost::asio::awaitable<void> run_installer_in_slot(boost::asio::awaitable<void> installer,
                                                   SharedFirmwareInstallerSlot slot, std::shared_ptr<const void> loan) {
  // The loan stays in this coroutine's frame during the wait, which keeps the port lent.
  co_await std::move(installer);
  slot->lock()->is_installer_running = false;
  loan.reset();
}

// The caller holds the device list's lock; the link holder's mutex is then taken inside it, as the
// lock order asks. A target that is no dongle, or has no id, lends nothing.
void lend_dongle_ports(DeviceList& list, const firmware::FirmwareInstallerTarget& target,
                       const std::shared_ptr<const void>& loan) {
  const std::optional<DeviceKind> family = serial_device::communicator::dongle_family(target.kind);
  if (!family || !target.id) return;
  for (const Device& device : list.devices) {
    if (device_id(device) == *target.id && device_kind(device) == *family) {
      device_replace_serial_link(device, std::make_unique<LentPortLink>(loan));
    }
  }
}

}  // namespace

void deselect_device(prelude::MutexLocked<DeviceManager>& manager) {
  auto locked = manager.lock();
  locked->device_state->lock()->selected_device.reset();
}

void select_device_id(prelude::MutexLocked<DeviceManager>& manager, const std::string& id) {
  app_log::info(kLogTarget, "device_select_device_id (id: {})", app_log::cut_logged_value(id));
  auto locked = manager.lock();
  auto state = locked->device_state->lock();
  // An id without an entry in device_info leaves the previous selection in place.
  for (const DeviceInfo& info : state->device_info) {
    if (info.id == id) {
      state->selected_device = SelectedDevice{id, device_info_kind(info)};
      return;
    }
  }
}

bool is_main_handheld_controller(prelude::MutexLocked<DeviceManager>& manager, const std::string& id) {
  auto locked = manager.lock();
  return is_main_handheld_controller(*locked->devices->lock(), id);
}

// An empty optional clears the choice.
void set_main_handheld_controller(prelude::MutexLocked<DeviceManager>& manager, std::optional<std::string> id) {
  auto locked = manager.lock();
  locked->devices->lock()->main_handheld_controller_id = std::move(id);
}

void initialize_firmware_installer(prelude::MutexLocked<DeviceManager>& manager) {
  auto locked = manager.lock();
  auto slot = locked->firmware_installer->lock();
  auto state = slot->state->lock();
  state->mode = firmware::FirmwareUpdaterMode::Idle;
  state->error.reset();
}

firmware::FirmwareInstallerState get_firmware_installer_state(prelude::MutexLocked<DeviceManager>& manager) {
  auto locked = manager.lock();
  auto slot = locked->firmware_installer->lock();
  // The state is copied while all three locks are held, so the caller gets a consistent snapshot.
  return *slot->state->lock();
}

prelude::Result<void> install_firmware(prelude::MutexLocked<DeviceManager>& manager, firmware::FirmwareInstallerTarget target,
                                       const FirmwareInstallerTask& task) {
  // Held to the end, so a second request cannot come in between claiming the slot and spawning the
  // task.
  auto locked = manager.lock();
  {
    // This scope releases the slot before the device list is locked, since only one part may be
    // held at a time.
    auto slot = locked->firmware_installer->lock();
    if (slot->is_installer_running) {
      app_log::warn(kLogTarget, "Firmware installer is already running | {}", firmware::debug_form(target));
      return prelude::make_error("Firmware installer is already running");
    }
    slot->is_installer_running = true;
  }
  // Only the token's lifetime matters; its value is not used here.
  auto loan = std::make_shared<const char>();
  lend_dongle_ports(*locked->devices->lock(), target, loan);
  auto slot = locked->firmware_installer->lock();
  // The target is moved only now, after lend_dongle_ports has read it. The task gets its own share
  // of the slot, so it can clear the running flag without the outer lock.
  prelude::spawn(run_installer_in_slot(task(std::move(target), slot->state), locked->firmware_installer, std::move(loan)));
  return {};
}

}  // namespace tessaron::device
