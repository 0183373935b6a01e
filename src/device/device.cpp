#include "device/device.hpp"

#include "app_log/log.hpp"

namespace tessaron::device {
namespace {

template <class F>
decltype(auto) with_parts(const Device& device, F&& f) {
  return std::visit([&](const auto& family) -> decltype(auto) { return f(family.parts); }, device);
}

void log_removed(const Fennick2Device& device) {
  app_log::info(fennick2::kLogTarget, "Fennick2 removed | {}", device.parts.device_id);
}

}  // namespace

const std::string& device_id(const Device& device) {
  return with_parts(device, [](const auto& parts) -> const std::string& { return parts.device_id; });
}

DeviceKind device_kind(const Device& device) {
  return std::visit([](const auto& family) {
    using Family = std::decay_t<decltype(family)>;
    static_assert(std::is_same_v<Family, Fennick2Device>, "a new family needs its kind here");
    return DeviceKind::Fennick2;
  }, device);
}

const hc::SharedHandlerSlot& device_link(const Device& device) {
  return with_parts(device, [](const auto& parts) -> const hc::SharedHandlerSlot& { return parts.link; });
}

void device_replace_serial_link(const Device& device, std::unique_ptr<hc::HandheldControllerHandler> link) {
  auto holder = device_link(device)->lock();
  std::swap(*holder, link);
  link.reset();  // the previous link goes while the holder is locked
}

void drop_device(const Device& device) {
  with_parts(device, [](const auto& parts) { parts.stop->store(true); });
  std::visit([](const auto& family) { log_removed(family); }, device);
}

}  // namespace tessaron::device
