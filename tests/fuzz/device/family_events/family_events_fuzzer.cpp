// Arbitrary dongle payloads through the packet decoder and then a family's device cycles
// on a fake link: nothing may crash, no float of the device-state record may become NaN
// or infinite, and the warnings about entries the family cannot handle stay within their
// limit of one per kind and second.
//
// An input is a row of cycles: a byte that says how long after the one before the cycle
// runs (low six bits, in 20 ms steps) and which calibration capture was asked for (top two
// bits), then payloads, each its length (1 to 255) and its bytes, up to a zero length.
// The first byte picks the family.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "family_fuzz.hpp"
#include "support/log_capture.hpp"

namespace {

using namespace tessaron;
using fuzz::FuzzCycle;
namespace hc = device::shared::handheld_controller;

constexpr fuzz::FamilyRow kFamilies[] = {
    {"tessaron::device::fennick", fuzz::run_fennick_cycles},
    {"tessaron::device::verlane", fuzz::run_verlane_cycles},
};

constexpr std::string_view kLimitedWarning = "Failed to process event :";
constexpr auto kStep = std::chrono::milliseconds(20);

std::vector<FuzzCycle> cycles_of(std::span<const std::uint8_t> bytes) {
  std::vector<FuzzCycle> cycles;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::uint8_t head = bytes[at++];
    FuzzCycle cycle{(head & 0x3F) * kStep, static_cast<fuzz::CaptureRequest>((head >> 6) % 3), {}};
    std::vector<hc::Payload> payloads;
    while (at < bytes.size() && bytes[at] != 0) {
      const std::size_t declared = bytes[at++];
      const std::size_t length = std::min(declared, bytes.size() - at);
      payloads.emplace_back(bytes.begin() + at, bytes.begin() + at + length);
      at += length;
    }
    ++at;  // the zero length
    cycle.packets = hc::parse_dongle_message(payloads);
    cycles.push_back(std::move(cycle));
  }
  return cycles;
}

// The limited warnings of the family's own log target; a device's text, which other
// lines carry after their own message start, cannot pass for one.
std::size_t limited_warnings(const std::vector<std::string>& lines, std::string_view target) {
  std::size_t count = 0;
  for (const std::string& line : lines) {
    const std::size_t end = line.find("] ");
    if (end == std::string::npos) continue;
    const std::string_view head = std::string_view(line).substr(0, end);
    const std::string_view message = std::string_view(line).substr(end + 2);
    if (head.find(" WARN ") != std::string_view::npos && head.ends_with(" " + std::string(target)) &&
        message.starts_with(kLimitedWarning))
      ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  test_support::install_logger_once();
  const fuzz::FamilyRow& family = kFamilies[data[0] % std::size(kFamilies)];
  const std::vector<FuzzCycle> cycles = cycles_of(std::span(data + 1, size - 1));

  // Each kind is warned about at most once a second, the first time at once: no more
  // often than its first and last cycle allow.
  using Duration = device::shared::components::MonotonicClock::duration;
  std::map<std::size_t, std::pair<Duration, Duration>> spans;  // by packet tag, first and last cycle
  Duration at{};
  for (const FuzzCycle& cycle : cycles) {
    at += cycle.advance;
    for (const auto& packet : cycle.packets) spans.try_emplace(packet.index(), at, at).first->second.second = at;
  }
  std::size_t allowed = 0;
  for (const auto& [tag, span] : spans) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span.second - span.first).count();
    allowed += static_cast<std::size_t>(seconds) + 1;
  }
  std::vector<std::string> lines;
  {
    test_support::LogCapture log;
    family.run(cycles);
    lines = log.lines();
  }
  if (limited_warnings(lines, family.log_target) > allowed) __builtin_trap();
  return 0;
}
