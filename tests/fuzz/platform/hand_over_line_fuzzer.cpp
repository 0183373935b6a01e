// A line on the hand-over socket as any local peer of ours may send it: it is read
// without fault, and what it is read as is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/hand_over_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron::platform;
  const HandOver read = read_hand_over_line(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read_hand_over_line(hand_over_line(read)) != read) __builtin_trap();
  return 0;
}
