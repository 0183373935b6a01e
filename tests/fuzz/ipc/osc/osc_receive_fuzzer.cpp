// Arbitrary datagrams through the receiver's decoding and the product protocol's request
// parsing; a message that decodes re-encodes to bytes that decode to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/external/codec/product_osc/requests.hpp"
#include "ipc/osc/message.hpp"
#include "ipc/osc/receiver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron;
  const std::span<const std::uint8_t> datagram(data, size);
  static prelude::LogThrottle warnings;
  const auto check = [](const ipc::osc::OscMessage& message, const ipc::osc::Udp::endpoint&) {
    (void)device::external::product_osc::parse_hc_request(message);
    const auto encoded = ipc::osc::encode_osc_message(message);
    if (!encoded.ok()) return;  // a kind the program does not send
    const auto again = ipc::osc::decode_osc_packet(encoded.value());
    if (!again.ok()) __builtin_trap();
    const auto& message_again = std::get<ipc::osc::OscMessage>(again.value());
    if (ipc::osc::encode_osc_message(message_again).value() != encoded.value()) __builtin_trap();
  };
  ipc::osc::handle_osc_datagram(datagram, {}, check, warnings);
  return 0;
}
