#include "device/family_setup.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {
namespace {

// The dongle's link goes into the device's holder with the version request queued first:
// the device's first cycle sends it.
void install_link(const hc::SharedHandlerSlot& slot, std::unique_ptr<hc::HandheldControllerHandler> link) {
  auto holder = slot->lock();
  *holder = std::move(link);
  (*holder)->push_request(hc::request::RequestDeviceVersion{});
}

template <class Family>
void log_setup(const std::string& id) {
  app_log::info(FamilyRow<Family>::log_target, "Setup {} | {}", FamilyRow<Family>::name, id);
}

// The family's pieces: its device's set-up from the store, then its ticker and its device
// task, spawned in that order once the link is in.
template <class Family, auto set_up, auto ticker_task, auto device_task>
Device start_device(const std::string& id, std::unique_ptr<hc::HandheldControllerHandler> link,
                    const FamilySetUpEnvironment& env) {
  log_setup<Family>(id);
  Family device{set_up(id, env)};
  install_link(device.parts.link, std::move(link));
  env.spawn(ticker_task(device.parts));
  env.spawn(device_task(device.parts));
  return device;
}

using Env = FamilySetUpEnvironment;

constexpr std::array kFamilySetUps = std::to_array<FamilySetUp>({
    {SerialDeviceKind::FennickDongle,
     &start_device<FennickDevice,
                   [](const std::string& id, const Env& env) {
                     return fennick::set_up_fennick_device(id, env.estimators.fennick, env.store);
                   },
                   [](const fennick::FennickDeviceParts& parts) { return fennick::fennick_ticker_task(parts); },
                   [](const fennick::FennickDeviceParts& parts) { return fennick::fennick_device_task(parts); }>},
    {SerialDeviceKind::Fennick2Dongle,
     &start_device<Fennick2Device,
                   [](const std::string& id, const Env& env) {
                     return fennick2::set_up_fennick2_device(id, env.estimators.fennick2, env.store);
                   },
                   [](const fennick2::Fennick2DeviceParts& parts) { return fennick2::fennick2_ticker_task(parts); },
                   [](const fennick2::Fennick2DeviceParts& parts) { return fennick2::fennick2_device_task(parts); }>},
    {SerialDeviceKind::VerlaneDongle,
     &start_device<VerlaneDevice, [](const std::string& id, const Env& env) {
                     return verlane::set_up_verlane_device(id, env.store);
                   },
                   [](const verlane::VerlaneDeviceParts& parts) { return verlane::verlane_ticker_task(parts); },
                   [](const verlane::VerlaneDeviceParts& parts) { return verlane::verlane_device_task(parts); }>},
});

}  // namespace

FamilySetUpEnvironment default_family_setup_environment(FamilyEstimators estimators) {
  return FamilySetUpEnvironment{app::config::app_config_store(), std::move(estimators),
                                [](boost::asio::awaitable<void> task) { prelude::spawn_device(std::move(task)); }};
}

const FamilySetUp* find_family_setup(SerialDeviceKind kind) {
  auto found = std::find_if(kFamilySetUps.begin(), kFamilySetUps.end(), [&](const FamilySetUp& row) { return row.kind == kind; });
  return found == kFamilySetUps.end() ? nullptr : &*found;
}

void setup_device(prelude::MutexLocked<DeviceList>& devices, std::unique_ptr<hc::HandheldControllerHandler> link,
                  const std::string& serial_number, SerialDeviceKind kind, const FamilySetUpEnvironment& env) {
  {
    auto list = devices.lock();
    if (Device* existing = find_device(*list, serial_number)) {
      device_replace_serial_link(*existing, std::move(link));
      return;
    }
  }
  const FamilySetUp* family = find_family_setup(kind);
  if (family == nullptr) return;
  std::vector<boost::asio::awaitable<void>> tasks;
  const FamilySetUpEnvironment building{env.store, env.estimators,
                                        [&tasks](boost::asio::awaitable<void> task) { tasks.push_back(std::move(task)); }};
  Device device = family->start(serial_number, std::move(link), building);
  {
    auto list = devices.lock();
    if (list->devices.empty()) list->main_handheld_controller_id = serial_number;
    list->devices.push_back(device);  // a copy of the shares: the log below reads its family
  }
  for (auto& task : tasks) env.spawn(std::move(task));
  log_device_running(device);
}

}  // namespace tessaron::device
