#pragma once
// The kinds of frame only some families' dongles send, as they come off the wire (both hands),
// and what a device of a family that takes none of them must do with them among its own
// entries: warn about each kind at most once a second, saying how many it held back, and
// otherwise do exactly what it does without them.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/shared/components/monotonic.hpp"
#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::testing {

namespace hc = shared::handheld_controller;

// One kind of frame only some families' dongles send, from both hands.
using FramePair = std::vector<hc::Payload>;

// A first-generation glove's or a sheet's ten sensors (twenty bytes).
inline const FramePair kTenSensorFrames = {
    {0x04, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8,
     0x03, 0xE8, 0x03},
    {0x05, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0,
     0x07, 0xD0, 0x07},
};

// A first-generation glove's built-in controller: buttons and joystick.
inline const FramePair kBuiltInControllerFrames = {
    {0x01, 0xFE, 0x3A, 0x07, 0xD6, 0x06},
    {0x02, 0xFF, 0x3A, 0x07, 0xD6, 0x06},
};

// A second-generation glove's sixteen channels after the mode and check bytes (thirty-four bytes).
inline const FramePair kSixteenChannelFrames = {
    {0x04, 0x02, 0x00, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8,
     0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03},
    {0x05, 0x03, 0x7F, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0,
     0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07},
};

// A second-generation glove's add-on module: buttons, joystick, trigger and touch level.
inline const FramePair kAddOnModuleFrames = {
    {0x15, 0xFE, 0x92, 0x87, 0x59, 0xFF},
    {0x16, 0xFF, 0x92, 0x87, 0x59, 0xFF},
};

// A glove's wrist orientation, which a sheet does not send.
inline const FramePair kWristFrames = {
    {0x0A, 0x00, 0x80, 0x30, 0x75, 0xD0, 0x84, 0x00, 0x80},
    {0x0B, 0x00, 0x80, 0x30, 0x75, 0xD0, 0x84, 0x00, 0x80},
};

// Three seconds of cycles: each kind is warned about three times.
inline constexpr int kForeignCycles = 30;
inline constexpr auto kForeignCycleGap = std::chrono::milliseconds(100);

// The kinds' frames decoded by the program's decoder, then the device's own entries.
inline std::vector<hc::DeviceEventEntry> among_foreign_frames(const std::vector<FramePair>& foreign,
                                                              std::vector<hc::DeviceEventEntry> own) {
  std::vector<hc::DeviceEventEntry> entries;
  for (const FramePair& pair : foreign) {
    for (auto& packet : hc::parse_dongle_message(pair)) entries.push_back(hc::packet_event(std::move(packet)));
  }
  for (auto& entry : own) entries.push_back(std::move(entry));
  return entries;
}

// Each foreign kind warned about at once and then once a second with the count held
// back: two hands' frames, ten cycles a second.
inline void expect_warnings_within_the_limit(const std::string& log, const std::vector<FramePair>& foreign) {
  const std::size_t kinds = foreign.size();
  const auto held = 2 * (std::chrono::seconds(1) / kForeignCycleGap) - 1;
  const std::string held_back = "(" + std::to_string(held) + " more held back)";
  EXPECT_EQ(test_support::count_text(log, "Failed to process event :"), 3 * kinds) << log;
  EXPECT_EQ(test_support::count_text(log, held_back), 2 * kinds) << log;
}

// The cycles run twice over from `start`: `device(entries, at)` gets the foreign frames
// among each cycle's own entries `own_of(cycle)`, `alone(entries, at)` the own entries
// only; both must hand back the same actions, and the device's warnings keep the limit.
template <class OwnOf, class Device, class Alone>
void run_among_foreign_frames(const std::vector<FramePair>& foreign, shared::components::MonotonicTime start,
                              OwnOf own_of, Device device, Alone alone) {
  test_support::LogCapture log;
  for (int i = 0; i < kForeignCycles; ++i) {
    const auto at = start + i * kForeignCycleGap;
    const std::vector<hc::DeviceEventEntry> own = own_of(i);
    EXPECT_EQ(device(among_foreign_frames(foreign, own), at), alone(own, at));
  }
  expect_warnings_within_the_limit(log.text(), foreign);
}

}  // namespace tessaron::device::testing
