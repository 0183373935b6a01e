#pragma once
// What the family-events fuzzer hands each family's device: the cycles an input makes,
// their packets decoded by the program's own decoder; and the run every family's device
// goes through on a fake link, its device-state record checked after each cycle.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config_entity/json_write.hpp"
#include "device/shared/components/monotonic.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"
#include "device/shared/handheld_controller/packet.hpp"

namespace tessaron::fuzz {

// What a calibrate command could have asked of both hands before a cycle.
enum class CaptureRequest : std::uint8_t { None, Straight, Bend };

struct FuzzCycle {
  device::shared::components::MonotonicClock::duration advance;  // since the cycle before
  CaptureRequest capture = CaptureRequest::None;
  std::vector<device::shared::handheld_controller::HandheldControllerPacket> packets;
};

// Traps when a float of the record is NaN or infinite: the record then writes otherwise
// with non-finite floats as null than as their nearest finite values.
template <class Record>
void require_finite(const Record& record) {
  std::string as_null;
  std::string as_nearest;
  config_entity::write_value<config_entity::NonFinite::Null>(as_null, record);
  config_entity::write_value<config_entity::NonFinite::Nearest>(as_nearest, record);
  if (as_null != as_nearest) __builtin_trap();
}

// A family's calibration phase for a capture request; every family names its phases alike.
template <class Phase>
Phase phase_for(CaptureRequest capture) {
  switch (capture) {
    case CaptureRequest::Straight: return Phase::Straight;
    case CaptureRequest::Bend: return Phase::Bend;
    case CaptureRequest::None: break;
  }
  return Phase::Idle;
}

// The cycles on a device's parts (link slot, shared context): each cycle's packets are
// what its fake link received, and run_cycle(now) runs the family's device cycle.
template <class Parts, class RunCycle>
void run_on_fake_link(Parts& parts, std::span<const FuzzCycle> cycles, RunCycle run_cycle) {
  auto link = std::make_shared<device::testing::FakeLinkRecord>();
  *parts.link->lock() = std::make_unique<device::testing::FakeLink>(link);
  auto now = device::shared::components::MonotonicClock::now();
  for (const FuzzCycle& cycle : cycles) {
    now += cycle.advance;
    if (cycle.capture != CaptureRequest::None) {
      auto context = parts.context->lock();
      context->left_runtime.phase = context->right_runtime.phase =
          phase_for<decltype(context->left_runtime.phase)>(cycle.capture);
    }
    link->incoming = cycle.packets;
    run_cycle(now);
    require_finite(parts.context->lock()->state);
  }
}

// One family: where its event warnings go, and its device, made by its set-up, run
// through the cycles with run_on_fake_link.
struct FamilyRow {
  std::string_view log_target;
  void (*run)(std::span<const FuzzCycle> cycles);
};

void run_fennick_cycles(std::span<const FuzzCycle> cycles);
void run_verlane_cycles(std::span<const FuzzCycle> cycles);

}  // namespace tessaron::fuzz
