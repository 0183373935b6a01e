#include "device/state_server/spawn_device_state_server.hpp"

#include "app/context/context.hpp"
#include "device/state_server/server_key.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {

DeviceListCopy copy_device_list(prelude::MutexLocked<DeviceList>& devices, bool with_list_families) {
  DeviceListCopy copy;
  auto list = devices.lock();
  copy.devices.reserve(list->devices.size());
  for (const Device& device : list->devices) copy.devices.push_back({device_id(device), copy_device_state_record(device)});
  if (with_list_families) copy_list_family_states(*list, copy);
  return copy;
}

DeviceStateServerParts device_state_server_parts(const DeviceManager& shares, EmitConnectionInfo emit,
                                                 EventListeners listeners) {
  DeviceStateServerParts parts;
  parts.key = new_device_state_server_key();
  parts.announce_flag = prelude::new_shared_rwlock_flag();
  parts.device_state = shares.device_state;
  parts.copy_devices = [devices = shares.devices](bool with_list_families) { return copy_device_list(*devices, with_list_families); };
  parts.is_main_window_open = [] { return app::context::app_context()->read()->is_main_window_open; };
  parts.emit = std::move(emit);
  parts.listeners = std::move(listeners);
  return parts;
}

void spawn_device_state_server(const DeviceManager& shares, EmitConnectionInfo emit, EventListeners listeners) {
  prelude::spawn(run_device_state_server(device_state_server_parts(shares, std::move(emit), std::move(listeners))));
}

}  // namespace tessaron::device
