#include "device/family_setup.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {
namespace {

Device start_fennick2_device(const std::string& id, std::unique_ptr<hc::HandheldControllerHandler> link,
                             const FamilySetUpEnvironment& env) {
  app_log::info(fennick2::kLogTarget, "Setup Fennick2 | {}", id);
  Fennick2Device device{fennick2::set_up_fennick2_device(id, env.estimators.fennick2, env.store)};
  {
    auto holder = device.parts.link->lock();
    *holder = std::move(link);
    (*holder)->push_request(hc::request::RequestDeviceVersion{});
  }
  env.spawn(fennick2::fennick2_ticker_task(device.parts));
  env.spawn(fennick2::fennick2_device_task(device.parts));
  return device;
}

// The first-generation glove and the sheet sensor get their rows with their families;
// until then their dongles are released like those of any other kind.
constexpr std::array kFamilySetUps = std::to_array<FamilySetUp>({
    {SerialDeviceKind::Fennick2Dongle, &start_fennick2_device},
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
