#include "device/external/driver/vr/vr_sender.hpp"

#include <boost/asio/as_tuple.hpp>

#include "device/external/codec/vr/device_messages.hpp"
#include "device/orbisk/vr_trackers.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external::vr {
namespace {

namespace asio = boost::asio;

// The main device's snapshot, with its queued requests, under one lock of its context.
std::vector<vr_msg::AppMessageKind> main_device_messages(const Device& device) {
  if (!shared::snapshot::output_feeds(device_kind(device)).vr) return {};
  return build_vr_device_messages(take_device_snapshot(device, {.vr_requests = true}));
}

}  // namespace

std::vector<vr_msg::AppMessageKind> collect_vr_tick(prelude::MutexLocked<DeviceList>& devices,
                                                    prelude::RwLocked<app::context::VrTrackerList>& trackers,
                                                    shared::components::MonotonicTime now) {
  std::vector<vr_msg::AppMessageKind> messages;
  {
    auto list = devices.lock();
    if (list->orbisk) messages = orbisk::build_vr_tracker_messages(*list->orbisk, now);
    const auto main_id = list->main_handheld_controller_id;
    if (const Device* device = main_id ? find_device(*list, *main_id) : nullptr) {
      for (auto& message : main_device_messages(*device)) messages.push_back(std::move(message));
    }
  }
  if (trackers.read()->requested) {
    messages.emplace_back().mutable_tracker_request()->set_request_tracked_devices(true);
    trackers.write()->requested = false;
  }
  return messages;
}

asio::awaitable<void> run_vr_sender(SharedDeviceList devices, std::shared_ptr<ipc::named_pipe::OutgoingChannel> channel,
                                    std::chrono::nanoseconds period, app::context::SharedVrTrackers trackers) {
  // With no device and no tracker request a tick would send nothing.
  const auto busy = [&devices, &trackers] { return !devices->lock()->devices.empty() || trackers->read()->requested; };
  for (;;) {
    co_await prelude::poll_until(busy, prelude::kIdleLook);
    // On the grid that the output loop shares, so the two tick in one wake-up.
    auto interval = co_await prelude::make_interval(period, prelude::MissedTicks::Delay, prelude::FirstTick::OnGrid);
    while (busy()) {
      co_await interval.tick();
      for (auto& message : collect_vr_tick(*devices, *trackers)) {
        // A send that fails (the writer has ended) drops its message.
        co_await channel->async_send(boost::system::error_code{}, vr_msg::encode_app_message(std::move(message)),
                                     asio::as_tuple(asio::use_awaitable));
      }
    }
  }
}

}  // namespace tessaron::device::external::vr
