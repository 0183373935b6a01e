#pragma once
// The frames only one family's dongle sends, as they come off the wire (both hands), and
// what a device of another family must do with them among its own entries: warn about
// each kind at most once a second, saying how many it held back, and otherwise do
// exactly what it does without them.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "support/count_text.hpp"

namespace tessaron::device::testing {

namespace hc = shared::handheld_controller;

// Ten finger sensors (twenty bytes) and the built-in controller's buttons and joystick.
inline const std::vector<hc::Payload> kFirstGenerationFrames = {
    {0x04, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8,
     0x03, 0xE8, 0x03},
    {0x05, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0,
     0x07, 0xD0, 0x07},
    {0x01, 0xFE, 0x3A, 0x07, 0xD6, 0x06},
    {0x02, 0xFF, 0x3A, 0x07, 0xD6, 0x06},
};

// Sixteen channels after the mode and check bytes (thirty-four bytes) and the add-on
// module's buttons, joystick, trigger and touch level.
inline const std::vector<hc::Payload> kSecondGenerationFrames = {
    {0x04, 0x02, 0x00, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8,
     0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03},
    {0x05, 0x03, 0x7F, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0,
     0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07},
    {0x15, 0xFE, 0x92, 0x87, 0x59, 0xFF},
    {0x16, 0xFF, 0x92, 0x87, 0x59, 0xFF},
};

// Three seconds of cycles: each kind is warned about three times.
inline constexpr int kForeignCycles = 30;
inline constexpr auto kForeignCycleGap = std::chrono::milliseconds(100);

// The frames decoded by the program's decoder, then the device's own entries.
inline std::vector<hc::DeviceEventEntry> among_foreign_frames(const std::vector<hc::Payload>& foreign,
                                                              std::vector<hc::DeviceEventEntry> own) {
  std::vector<hc::DeviceEventEntry> entries;
  for (auto& packet : hc::parse_dongle_message(foreign)) entries.push_back(hc::packet_event(std::move(packet)));
  for (auto& entry : own) entries.push_back(std::move(entry));
  return entries;
}

// Each foreign kind (one per hand pair of frames) warned about at once and then once a
// second with the count held back: two hands' frames, ten cycles a second.
inline void expect_warnings_within_the_limit(const std::string& log, const std::vector<hc::Payload>& foreign) {
  const std::size_t kinds = foreign.size() / 2;
  const std::string held_back = "(" + std::to_string(2 * (std::chrono::seconds(1) / kForeignCycleGap) - 1) + " more held back)";
  EXPECT_EQ(test_support::count_text(log, "Failed to process event :"), 3 * kinds) << log;
  EXPECT_EQ(test_support::count_text(log, held_back), 2 * kinds) << log;
}

}  // namespace tessaron::device::testing
