/*
 * Collects the VR messages of a tick and sends them to the driver's channel without letting ticks
 * pile up. The output loop asks is_due and passes a tick to hand; run_vr_sender receives it, sends
 * its messages and then asks late_tick whether another is already due. While a tick is being sent
 * is_due stays false, so the output loop hands over nothing and the sender collects a late tick
 * itself.
 */
#include "device/external/driver/vr/vr_sender.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "device/external/codec/vr/device_messages.hpp"
#include "device/families/family_table.hpp"
#include "device/shared/snapshot/output_tick_period.hpp"

namespace tessaron::device::external::vr {
namespace {

namespace asio = boost::asio;
using shared::snapshot::kOutputTickPeriod;

// Ends a tick's messages: the main handheld controller's from its snapshot, taken with
// its queued requests (none: no main device), then the tracked-device request when one
// was asked for (the flag is cleared).
void finish_vr_tick(std::vector<vr_msg::AppMessageKind>& messages, std::optional<DeviceSnapshot> main,
                    prelude::RwLocked<app::context::VrTrackerList>& trackers) {
  if (main && output_feeds(main->kind).vr) {
    for (auto& message : build_vr_device_messages(std::move(*main))) messages.push_back(std::move(message));
  }
  // The read lock ends with the condition, before the write lock below is taken.
  if (trackers.read()->requested) {
    messages.emplace_back().mutable_tracker_request()->set_request_tracked_devices(true);
    trackers.write()->requested = false;
  }
}

}  // namespace

std::vector<vr_msg::AppMessageKind> tracker_kit_messages(const DeviceList& list, MonotonicTime now) {
  return list_family_vr_messages(list, now);
}

// Gathers a whole tick from the live list; late_tick uses it where the output loop has no snapshot
// to hand over.
std::vector<vr_msg::AppMessageKind> collect_vr_tick(prelude::MutexLocked<DeviceList>& devices,
                                                    prelude::RwLocked<app::context::VrTrackerList>& trackers,
                                                    MonotonicTime now) {
  std::vector<vr_msg::AppMessageKind> messages;
  std::optional<DeviceSnapshot> main;
  {
    // The lock covers only the tracker messages and the snapshot; the main device's messages are
    // built after its release.
    auto list = devices.lock();
    messages = tracker_kit_messages(*list, now);
    const auto& main_id = list->main_handheld_controller_id;
    if (const Device* device = main_id ? find_device(*list, *main_id) : nullptr) {
      main = take_device_snapshot(*device, {.vr_requests = true}, now);
    }
  }
  finish_vr_tick(messages, std::move(main), trackers);
  return messages;
}

VrTickSink::VrTickSink(const asio::any_io_executor& executor, app::context::SharedVrTrackers trackers)
    : handed_(executor, 1), trackers_(std::move(trackers)) {}

bool VrTickSink::is_asked() const { return trackers_->read()->requested; }

bool VrTickSink::is_due(MonotonicTime now) const { return !is_sending_ && now >= next_; }

void VrTickSink::hand(std::vector<vr_msg::AppMessageKind> tracker_kit, std::optional<DeviceSnapshot> main,
                      MonotonicTime now) {
  // The tick counts as taken even if it turns out empty, so the next is due on the next grid step.
  taken(now);
  finish_vr_tick(tracker_kit, std::move(main), *trackers_);
  if (tracker_kit.empty()) return;
  // The sender is free, so the channel of one is empty.
  is_sending_ = handed_.try_send(boost::system::error_code{}, std::move(tracker_kit));
}

asio::awaitable<std::vector<vr_msg::AppMessageKind>> VrTickSink::next_handed() {
  co_return co_await handed_.async_receive(asio::use_awaitable);
}

std::optional<std::vector<vr_msg::AppMessageKind>> VrTickSink::late_tick(prelude::MutexLocked<DeviceList>& devices,
                                                                         MonotonicTime now) {
  // Called when the sender has finished a tick. If the next is not due yet, or there is neither a
  // device nor a tracker request, the sender is marked free and the output loop may hand over
  // again.
  if (now < next_ || (devices.lock()->devices.empty() && !is_asked())) {
    is_sending_ = false;
    return std::nullopt;
  }
  taken(now);
  return collect_vr_tick(devices, *trackers_, now);
}

void VrTickSink::taken(MonotonicTime now) {
  // Rounds down to the grid and adds one step, so the result is later than `now`. With period P,
  // 2.4P gives 3P and exactly 3P gives 4P. If sending lasts until 5.2P, one late tick is collected
  // and the next is due at 6P; missed ticks are not made up.
  next_ = MonotonicTime((now.time_since_epoch() / kOutputTickPeriod + 1) * kOutputTickPeriod);
}

asio::awaitable<void> run_vr_sender(SharedDeviceList devices, std::shared_ptr<ipc::named_pipe::OutgoingChannel> channel,
                                    SharedVrTickSink ticks) {
  for (;;) {
    std::optional<std::vector<vr_msg::AppMessageKind>> tick = co_await ticks->next_handed();
    while (tick) {
      for (auto& message : *tick) {
        // Waits while the channel is full, which is what makes a tick late. A send error comes
        // back as a value, so the loop goes on.
        co_await channel->async_send(boost::system::error_code{}, vr_msg::encode_app_message(std::move(message)),
                                     asio::as_tuple(asio::use_awaitable));
      }
      tick = ticks->late_tick(*devices);
    }
  }
}

}  // namespace tessaron::device::external::vr
