/*
 * Joins the port's reader and writer to the device's link. Arriving payloads are decoded in the
 * reader's callback and gather in a shared queue until receive_packets takes them all, while
 * requests wait in pending_ until a flush encodes them as one batch. The packet queue has its own
 * lock; pending_ relies on callers holding the link's mutex.
 */
#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"

#include <iterator>
#include <utility>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "device/shared/handheld_controller/request_encoder.hpp"

namespace tessaron::device::shared::handheld_controller::handler::serial {

using serial_device::communicator::Bytes;

SerialHandler::SerialHandler(serial_device::communicator::SerialDevice device)
    : packets_(std::make_shared<SharedPacketQueue::element_type>()),
      device_(std::move(device)) {
  // Captures a share of the queue instead of this, so the queue lives as long as the callback
  // does.
  device_.deliver_to([packets = packets_](std::vector<Bytes> payloads) {
    std::vector<HandheldControllerPacket> decoded = parse_dongle_message(payloads);
    if (decoded.empty()) return;
    // Locked only after decoding, so receive_packets never waits for a parse.
    auto queue = packets->lock();
    queue->insert(queue->end(), std::make_move_iterator(decoded.begin()), std::make_move_iterator(decoded.end()));
  });
}

bool SerialHandler::is_alive() { return prelude::read_rwlock_flag(device_.alive()); }

std::vector<HandheldControllerPacket> SerialHandler::receive_packets() { return std::exchange(*packets_->lock(), {}); }

void SerialHandler::push_request(HandheldControllerRequest request) { pending_.push_back(std::move(request)); }

void SerialHandler::flush_requests() {
  if (pending_.empty()) return;
  auto packets = encode_requests(pending_);
  pending_.clear();
  device_.send(std::move(packets));
}

}  // namespace tessaron::device::shared::handheld_controller::handler::serial
