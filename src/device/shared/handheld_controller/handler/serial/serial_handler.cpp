#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "device/shared/handheld_controller/request_encoder.hpp"

namespace tessaron::device::shared::handheld_controller::handler::serial {

using serial_device::communicator::Bytes;

SerialHandler::SerialHandler(serial_device::communicator::SerialDevice device) : device_(std::move(device)) {}

bool SerialHandler::is_alive() { return prelude::read_rwlock_flag(device_.alive()); }

std::vector<HandheldControllerPacket> SerialHandler::receive_packets() {
  std::vector<Bytes> payloads;
  {
    auto frames = device_.frames()->lock();
    payloads.assign(std::make_move_iterator(frames->begin()), std::make_move_iterator(frames->end()));
    frames->clear();
  }
  return parse_dongle_message(payloads);
}

void SerialHandler::push_request(HandheldControllerRequest request) { pending_.push_back(std::move(request)); }

void SerialHandler::flush_requests() {
  if (pending_.empty()) return;
  auto packets = encode_requests(pending_);
  pending_.clear();
  device_.send(std::move(packets));
}

}  // namespace tessaron::device::shared::handheld_controller::handler::serial
