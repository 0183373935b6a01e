#pragma once
// The VR sender: every 16.666 ms it collects what the companion VR driver is to learn
// on this tick, for the main handheld controller (announcements, hand updates, queued
// requests) and for the tracked-device request, encodes it and hands each message to
// the pipe writer. The tick's list is built under the locks first and sent after.
#include <chrono>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/context/vr_trackers.hpp"
#include "device/device_manager.hpp"
#include "ipc/named_pipe/channels.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

inline constexpr std::chrono::nanoseconds kVrSendPeriod{16'666'000};

// One tick's messages in sending order: the tracker kit's, when there is one, then
// the main handheld controller's, then the tracked-device request when one was
// asked for (the flag is cleared).
std::vector<vr_msg::AppMessageKind> collect_vr_tick(
    prelude::MutexLocked<DeviceList>& devices, prelude::RwLocked<app::context::VrTrackerList>& trackers,
    shared::components::MonotonicTime now = shared::components::MonotonicClock::now());

// Never returns. After a stall (the writer's channel full while no driver reads) the
// sender does not make up the ticks it missed: it goes on at the next point of the grid
// it shares with the output loop, and the messages already queued go out first.
boost::asio::awaitable<void> run_vr_sender(SharedDeviceList devices,
                                           std::shared_ptr<ipc::named_pipe::OutgoingChannel> channel,
                                           std::chrono::nanoseconds period = kVrSendPeriod,
                                           app::context::SharedVrTrackers trackers = app::context::vr_trackers());

}  // namespace tessaron::device::external::vr
