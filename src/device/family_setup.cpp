#include "device/family_setup.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <boost/mp11/list.hpp>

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

// The device's parts from the stored configuration, with what the composition hands
// its family's set-up, if anything.
template <class Family>
auto set_up_parts(const std::string& id, const FamilySetUpEnvironment& env) {
  if constexpr (requires { set_up_input(env.estimators, Family{}); }) {
    return Family::set_up(id, set_up_input(env.estimators, Family{}), env.store);
  } else {
    return Family::set_up(id, env.store);
  }
}

// The family's pieces: its device's set-up from the store, then its ticker and its device
// task, spawned in that order once the link is in.
template <class Family>
Device start_device(const std::string& id, std::unique_ptr<hc::HandheldControllerHandler> link,
                    const FamilySetUpEnvironment& env) {
  app_log::info(Family::log_target, "Setup {} | {}", Family::name, id);
  typename Family::Device device{set_up_parts<Family>(id, env)};
  install_link(device.parts.link, std::move(link));
  env.spawn(Family::ticker_task(device.parts));
  env.spawn(Family::device_task(device.parts));
  return device;
}

// One row per family with devices, from the family list: its dongle's kind.
template <class... Families>
constexpr std::array<FamilySetUp, sizeof...(Families)> set_up_rows(boost::mp11::mp_list<Families...>) {
  return {FamilySetUp{Families::ports.dongle, &start_device<Families>}...};
}

constexpr auto kFamilySetUps = set_up_rows(DeviceFamilies{});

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
