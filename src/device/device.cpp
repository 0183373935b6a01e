#include "device/device.hpp"

namespace tessaron::device {

void device_replace_serial_link(const Device& device, std::unique_ptr<hc::HandheldControllerHandler> link) {
  auto holder = device_link(device)->lock();
  std::swap(*holder, link);
  link.reset();  // the previous link goes while the holder is locked
}

}  // namespace tessaron::device
