// Messages of arbitrary addresses and arguments, texts up to 2 MiB, through the encoder:
// a message is refused or encodes to exactly its computed size, within a datagram, and
// decodes back to itself; one refused for its size is larger than a datagram.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ipc/osc/message.hpp"

namespace {

using namespace tessaron::ipc::osc;

constexpr std::size_t kLongestText = 2 << 20;  // past the 2^19 and 2^20 bytes liblo once overran at

// A text of the provider's bytes, or one byte repeated to a length of up to 2 MiB.
std::string text_from(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeRandomLengthString(64);
  const auto length = input.ConsumeIntegralInRange<std::size_t>(0, kLongestText);
  return std::string(length, input.ConsumeIntegral<char>());
}

OscArgument argument_from(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: return input.ConsumeIntegral<std::int32_t>();
    case 1: return input.ConsumeFloatingPoint<float>();
    case 2: return text_from(input);
    case 3: return input.ConsumeBool();
    default: return OtherArgument{input.ConsumeIntegral<char>()};
  }
}

bool same_bits(const OscMessage& a, const OscMessage& b) {
  return encode_osc_message(a).value() == encode_osc_message(b).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  OscMessage message{"/" + text_from(input), {}};
  const auto count = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) message.arguments.push_back(argument_from(input));

  const std::size_t expected = osc_message_size(message);
  const auto encoded = encode_osc_message(message);
  if (!encoded.ok()) {
    const bool for_size = encoded.error().message.find("is larger than a UDP datagram") != std::string::npos;
    if (for_size && expected <= kMaxOscMessageSize) __builtin_trap();
    return 0;
  }
  if (encoded.value().size() != expected || expected > kMaxOscMessageSize) __builtin_trap();
  const auto decoded = decode_osc_packet(encoded.value());
  if (!decoded.ok() || !same_bits(std::get<OscMessage>(decoded.value()), message)) __builtin_trap();
  return 0;
}
