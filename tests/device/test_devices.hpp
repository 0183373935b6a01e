/*
 * Builds glove devices for tests without hardware. A probed device gets a fake link that answers
 * from a probe and counts into it, and the probe is owned jointly by the link and the test. The
 * test can thus switch the link's liveness, and can still read the probe after the link has been
 * destroyed.
 */
#pragma once
// Glove devices for registry tests, with links whose liveness and lifetime a test
// controls.
#include <atomic>
#include <memory>
#include <string>

#include "device/device.hpp"
#include "device/fennick/context/context.hpp"
#include "device/fennick2/context/context.hpp"

namespace tessaron::device::testing {

// The fields are atomic so that a test may read or set them while another thread uses the link.
struct LinkProbe {
  std::atomic<bool> alive{true};
  std::atomic<int> requests{0};
  std::atomic<int> flushes{0};
  std::atomic<bool> dropped{false};
};

class ProbedLink final : public hc::HandheldControllerHandler {
 public:
  explicit ProbedLink(std::shared_ptr<LinkProbe> probe) : probe_(std::move(probe)) {}
  // Sets the flag when the link is destroyed, which is how a test sees that its owner has let go
  // of it.
  ~ProbedLink() override { probe_->dropped = true; }
  bool is_alive() override { return probe_->alive; }
  std::vector<hc::HandheldControllerPacket> receive_packets() override { return {}; }
  void push_request(hc::HandheldControllerRequest) override { ++probe_->requests; }
  void flush_requests() override { ++probe_->flushes; }

 private:
  std::shared_ptr<LinkProbe> probe_;
};

inline FennickDevice fennick_device(const std::string& id) {
  auto context = std::make_shared<prelude::MutexLocked<fennick::FennickContext>>(fennick::new_fennick_context(id));
  return FennickDevice{fennick::new_fennick_device_parts(id, std::move(context))};
}

// The id goes into both the context and the parts, and the context is shared, so a test can change
// the device's state through the parts.
inline Fennick2Device fennick2_device(const std::string& id) {
  auto context = std::make_shared<prelude::MutexLocked<fennick2::Fennick2Context>>(fennick2::new_fennick2_context(id));
  return Fennick2Device{fennick2::new_fennick2_device_parts(id, std::move(context))};
}

// A device whose link reports through the returned probe.
inline std::pair<Device, std::shared_ptr<LinkProbe>> probed_device(const std::string& id) {
  Device device = fennick2_device(id);
  auto probe = std::make_shared<LinkProbe>();
  // The device owns the link from here on. The test keeps only the probe.
  device_replace_serial_link(device, std::make_unique<ProbedLink>(probe));
  return {std::move(device), probe};
}

}  // namespace tessaron::device::testing
