/*
 * Applies the messages of the VR driver to the gloves and to the shared tracker list. A serial
 * message ties a device index to a hand, and later hand messages are routed by that index, so they
 * have no effect until the serial has come. The tracked-device list arrives as a length followed
 * by single devices, and is published as a whole once the announced number is there.
 */
#include "device/external/driver/vr/vr_receiver.hpp"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/ranges.h>

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"
#include "vr_msg/debug_form.hpp"

namespace tessaron::device::external::vr {
namespace {

namespace asio = boost::asio;
using vr_msg::Message;

}  // namespace

VrReceiver::VrReceiver(SharedDeviceList devices, app::context::SharedVrTrackers trackers)
    : devices_(std::move(devices)), trackers_(std::move(trackers)) {}

void VrReceiver::handle(const ipc::named_pipe::PipeMessage& message, shared::components::MonotonicTime now) {
  std::optional<vr_msg::MessageContainer> container;
  // A truncated message is not decoded at all, since a cut protobuf message can still parse and
  // would then be applied with fields missing.
  if (!message.is_truncated) {
    if (auto decoded = vr_msg::decode_message_container(message.bytes); decoded && decoded.value().has_message()) {
      container = std::move(decoded).value();
    }
  }
  if (!container) {
    // Any process of the user can write to the socket, at any rate.
    if (invalid_warnings_.allow(now)) {
      app_log::warn(kVrLogTarget, "Invalid message from VR: [{}]{}", fmt::join(message.bytes, ", "),
                    invalid_warnings_.held_back_note("invalid messages"));
    }
    return;
  }
  const Message& payload = container->message();
  switch (payload.message_case()) {
    case Message::kDeviceSerial: on_device_serial(payload.device_serial(), container->idx()); break;
    case Message::kHaptic:
    case Message::kControllerInput:
    case Message::kTrackerPairingResult:
    case Message::kPairedTrackers: on_hand_message(container->idx(), payload, now); break;
    case Message::kTrackedDeviceLen: on_tracked_device_len(payload.tracked_device_len()); break;
    case Message::kTrackedDevice: on_tracked_device(payload.tracked_device()); break;
    case Message::MESSAGE_NOT_SET: break;
  }
}

// Tries the families that claim indices for the whole list first, then each device's hands. A
// serial that nobody claims leaves the index map as it was.
void VrReceiver::on_device_serial(const std::string& serial, std::uint32_t idx) {
  auto list = devices_->lock();
  // A tracker's index takes no hand messages: the driver's messages for it are dropped.
  if (claim_list_family_vr_index(*list, serial, idx)) {
    refs_.erase(idx);
    return;
  }
  for (const Device& device : list->devices) {
    if (const auto is_left = claim_vr_device_index(device, serial, idx)) {
      // One entry per hand: the index the driver gives a hand anew replaces its old one.
      VrHandRef hand{device_id(device), *is_left};
      std::erase_if(refs_, [&](const auto& entry) { return entry.second == hand; });
      // If the index belonged to another hand, that entry is overwritten. A hand that moves from
      // index 3 to 5 loses entry 3 above and gains entry 5 here.
      refs_.insert_or_assign(idx, std::move(hand));
      return;
    }
  }
}

void VrReceiver::on_hand_message(std::uint32_t idx, const Message& message, shared::components::MonotonicTime now) {
  const auto ref = refs_.find(idx);
  if (ref == refs_.end()) return;
  auto list = devices_->lock();
  // The map keeps an id and not a pointer, so the device is looked up again under the lock; it may
  // have left the list since its serial came.
  Device* device = find_device(*list, ref->second.device_id);
  if (device == nullptr) return;
  apply_vr_hand_message(*device, ref->second.is_left, message, now);
}

// Starts a new list and discards whatever an unfinished one had collected.
void VrReceiver::on_tracked_device_len(std::uint32_t n) {
  app_log::debug(kVrLogTarget, "TrackedDeviceLen: {}", n);
  // Capped like the collection itself; with 70 announced, 64 are expected and the 64th publishes.
  // Uncapped, the count would never be reached.
  expected_ = std::min<std::size_t>(n, kMaxTrackedDevices);
  collected_.clear();
  is_cap_reported_ = false;
  // No device message will follow an empty list, so it is published now and clears the old
  // trackers.
  if (n == 0) publish();
}

void VrReceiver::on_tracked_device(const vr_msg::TrackedDeviceInfo& info) {
  app_log::debug(kVrLogTarget, "TrackedDevice: {}", vr_msg::debug_form(info));
  if (collected_.size() >= kMaxTrackedDevices) {
    if (!is_cap_reported_) {
      app_log::warn(kVrLogTarget, "Tracked devices beyond {} from VR are dropped", kMaxTrackedDevices);
      is_cap_reported_ = true;
    }
    return;
  }
  collected_.push_back(info);
  // Equality makes a list publish once: with 3 announced, the third device publishes and a fourth
  // does not. If fewer arrive, the earlier published list stays.
  if (collected_.size() == expected_) publish();
}

// Replaces the shared list as a whole. The time and the trackers are written under one lock, so a
// reader sees them change together.
void VrReceiver::publish() {
  std::vector<app::context::VrTracker> trackers;
  trackers.reserve(collected_.size());
  for (const auto& info : collected_) trackers.push_back({info.serial_number(), info.model_number()});
  auto list = trackers_->write();
  list->updated_at = std::chrono::steady_clock::now();
  list->trackers = std::move(trackers);
}

asio::awaitable<void> run_vr_receiver(SharedDeviceList devices,
                                      std::shared_ptr<ipc::named_pipe::PipeMessageChannel> channel) {
  // The receiver lives in this coroutine and handles one message at a time, so its index map and
  // partial list need no lock of their own.
  VrReceiver receiver(std::move(devices));
  for (;;) {
    auto [ec, message] = co_await channel->async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec) co_await prelude::unwrap_optional_or_fatal(std::optional<bool>{});
    receiver.handle(message);
  }
}

asio::awaitable<void> watch_vr_driver_connection(std::shared_ptr<ipc::named_pipe::LinkStatusChannel> channel,
                                                 SharedExternalState state) {
  for (;;) {
    // With as_tuple a channel error comes back as a value instead of an exception, and is checked
    // before the status is used.
    auto [ec, is_connected] = co_await channel->async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec) co_await prelude::unwrap_optional_or_fatal(std::optional<bool>{});
    state->write()->is_vr_driver_connected = is_connected;
  }
}

}  // namespace tessaron::device::external::vr
