// Arbitrary bytes through the frame splitter, the frame decoder and the packet decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron::serial_device::communicator;
  FrameSplitter splitter;
  const std::span<const std::uint8_t> bytes(data, size);
  // The first byte chooses the read sizes, so splits at every position get exercised.
  const std::size_t chunk = size == 0 ? 1 : data[0] % 64 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    auto split = splitter.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
    for (const auto& frame : split.frames) {
      auto decoded = decode_cobs_frame(frame);
      if (auto* payload = std::get_if<Bytes>(&decoded)) {
        auto frame_again = encode_frame(*payload);
        if (frame_again.ok() && std::get<Bytes>(decode_cobs_frame(frame_again.value())) != *payload) __builtin_trap();
      }
    }
    (void)tessaron::device::shared::handheld_controller::decode_dongle_message(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
  }
  return 0;
}
