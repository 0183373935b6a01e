#pragma once
// The VR sender, on the device runtime: on the output ticks it tells the companion VR
// driver what it is to learn on that tick, for the tracker kit, for the main handheld
// controller (announcements, hand updates, queued requests) and for the tracked-device
// request, and hands each message encoded to the pipe writer. The output loop builds a
// tick's messages from the snapshots it takes for both outputs, under the locks, and
// hands them over; the sender sends them after the locks are released.
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include "app/context/vr_trackers.hpp"
#include "device/device_manager.hpp"
#include "ipc/named_pipe/channels.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

using shared::components::MonotonicClock;
using shared::components::MonotonicTime;
using shared::snapshot::DeviceSnapshot;

// The tracker kit's messages of a tick, when the list has a kit; called with the list locked.
std::vector<vr_msg::AppMessageKind> tracker_kit_messages(const DeviceList& list, MonotonicTime now);

// A tick's messages in sending order, taken from the list by the sender itself: the
// tracker kit's, when there is one, then the main handheld controller's, then the
// tracked-device request when one was asked for (the flag is cleared).
std::vector<vr_msg::AppMessageKind> collect_vr_tick(prelude::MutexLocked<DeviceList>& devices,
                                                    prelude::RwLocked<app::context::VrTrackerList>& trackers,
                                                    MonotonicTime now = MonotonicClock::now());

// Where the output loop hands the VR sender its ticks, which keep to the grid of the
// output tick. A tick that comes while the sender still sends is not its: the main device
// keeps its queued requests for a later one. After a stall (the writer's channel full
// while no driver reads) the sender does not make up the ticks it missed: it takes one
// late tick at once, itself, and the loop's ticks again from the next point of the grid.
// Used on the device runtime only.
class VrTickSink {
 public:
  explicit VrTickSink(const boost::asio::any_io_executor& executor,
                      app::context::SharedVrTrackers trackers = app::context::vr_trackers());

  // A tracked-device list is asked for: the sender has work without any device.
  bool is_asked() const;
  // The tick at `now` is the sender's: it is free, and the grid's next point after its
  // last tick has come.
  bool is_due(MonotonicTime now) const;
  // The sender's tick at `now`, from the tracker kit's messages and the main device's
  // snapshot: it sends the messages and takes no other tick until it has.
  void hand(std::vector<vr_msg::AppMessageKind> tracker_kit, std::optional<DeviceSnapshot> main, MonotonicTime now);

  // The sender's side: the messages of the next tick handed over.
  boost::asio::awaitable<std::vector<vr_msg::AppMessageKind>> next_handed();
  // After sending: when a point of the grid passed meanwhile and there is work, the late
  // tick taken from the list at once; else none, and the sender is free.
  std::optional<std::vector<vr_msg::AppMessageKind>> late_tick(prelude::MutexLocked<DeviceList>& devices,
                                                               MonotonicTime now = MonotonicClock::now());

 private:
  void taken(MonotonicTime now);

  boost::asio::experimental::concurrent_channel<void(boost::system::error_code, std::vector<vr_msg::AppMessageKind>)>
      handed_;
  app::context::SharedVrTrackers trackers_;
  bool is_sending_ = false;
  MonotonicTime next_ = MonotonicTime::min();  // the grid's first point after the last tick
};

using SharedVrTickSink = std::shared_ptr<VrTickSink>;

// Never returns: sends each tick's messages in order. A send that fails (the writer has
// ended) drops its message.
boost::asio::awaitable<void> run_vr_sender(SharedDeviceList devices,
                                           std::shared_ptr<ipc::named_pipe::OutgoingChannel> channel,
                                           SharedVrTickSink ticks);

}  // namespace tessaron::device::external::vr
