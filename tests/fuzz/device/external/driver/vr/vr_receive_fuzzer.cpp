// Arbitrary driver messages through the VR receiver, against a registry with one
// second-generation glove whose hands the messages may name; every container that
// decodes encodes to bytes that decode to the same container again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/external/driver/vr/vr_receiver.hpp"
#include "device/test_devices.hpp"
#include "vr_msg/protobuf_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron;
  static const auto devices = [] {
    vr_msg::route_protobuf_log_to_app_log();
    auto list = std::make_shared<prelude::MutexLocked<device::DeviceList>>();
    list->lock()->devices.push_back(device::testing::fennick2_device("F"));
    return list;
  }();
  static device::external::vr::VrReceiver receiver(devices, app::context::new_vr_tracker_list());
  const std::span<const std::uint8_t> bytes(data, size);
  receiver.handle({{bytes.begin(), bytes.end()}, size > 0 && data[0] == 0xFF});

  const auto decoded = vr_msg::decode_message_container(bytes);
  if (!decoded.ok()) return 0;
  const std::string again = decoded.value().SerializeAsString();
  const auto redecoded = vr_msg::decode_message_container(
      std::span(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
  if (!redecoded.ok() || redecoded.value().SerializeAsString() != again) __builtin_trap();
  return 0;
}
