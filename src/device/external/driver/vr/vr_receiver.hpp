#pragma once
// What arrives from the companion VR driver, taken by two tasks on the device runtime.
// The connection watcher copies the link status into EXTERNAL_STATE; the receiver
// decodes every driver message and applies it: which device index belongs to which hand,
// haptic pulses and pairing for the gloves, and the tracked-device list into
// VR_TRACKERS. Log target "tessaron::device::external::vr" (the gloves' own records use
// their family's).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/context/vr_trackers.hpp"
#include "device/device_manager.hpp"
#include "device/external_state/external_state.hpp"
#include "ipc/named_pipe/channels.hpp"
#include "prelude/log_throttle.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

inline constexpr const char* kVrLogTarget = "tessaron::device::external::vr";

// At most this many tracked devices are kept from one list (OpenVR tracks at most 64).
inline constexpr std::size_t kMaxTrackedDevices = 64;

// A hand the driver has named by its serial.
struct VrHandRef {
  std::string device_id;
  bool is_left = false;
  bool operator==(const VrHandRef&) const = default;
};

class VrReceiver {
 public:
  VrReceiver(SharedDeviceList devices, app::context::SharedVrTrackers trackers = app::context::vr_trackers());

  // One driver message. A message that does not decode, has no payload or was longer
  // than the read buffer is warned about ("Invalid message from VR: [..]", its bytes in
  // decimal; one warning a second at most, the next one counting those held back) and
  // dropped; a message for an index no serial has named, or for a device
  // that has gone, is dropped silently.
  void handle(const ipc::named_pipe::PipeMessage& message,
              shared::components::MonotonicTime now = shared::components::MonotonicClock::now());

  const std::map<std::uint32_t, VrHandRef>& hand_refs() const { return refs_; }

 private:
  void on_device_serial(const std::string& serial, std::uint32_t idx);
  void on_hand_message(std::uint32_t idx, const vr_msg::Message& message, shared::components::MonotonicTime now);
  void on_tracked_device_len(std::uint32_t n);
  void on_tracked_device(const vr_msg::TrackedDeviceInfo& info);
  void publish();

  SharedDeviceList devices_;
  app::context::SharedVrTrackers trackers_;
  std::map<std::uint32_t, VrHandRef> refs_;  // set by serials, at most one index per hand
  std::vector<vr_msg::TrackedDeviceInfo> collected_;
  std::size_t expected_ = 0;
  bool is_cap_reported_ = false;
  prelude::LogThrottle invalid_warnings_;
};

// Never returns; a closed channel takes the fatal-error path.
boost::asio::awaitable<void> run_vr_receiver(SharedDeviceList devices,
                                             std::shared_ptr<ipc::named_pipe::PipeMessageChannel> channel);

// Sets EXTERNAL_STATE's driver-connected flag to every status reported; never returns.
boost::asio::awaitable<void> watch_vr_driver_connection(std::shared_ptr<ipc::named_pipe::LinkStatusChannel> channel,
                                                        SharedExternalState state = external_state());

}  // namespace tessaron::device::external::vr
