#pragma once
// OSC 1.0 messages as the program builds and reads them: encoded here, decoded by liblo.
// Four argument kinds are sent (Int, Float, String, Bool); a received argument of
// any other kind is kept as its type tag so that checks of argument kinds can refuse it.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::ipc::osc {

// A received argument of a kind the program does not use (for example a blob or a double).
struct OtherArgument {
  char type_tag = 0;
  bool operator==(const OtherArgument&) const = default;
};

using OscArgument = std::variant<std::int32_t, float, std::string, bool, OtherArgument>;

struct OscMessage {
  std::string address;
  std::vector<OscArgument> arguments;
  bool operator==(const OscMessage&) const = default;
};

// A message built in place: each argument is moved or copied into the list once (a braced
// list would copy every one, texts included, a second time).
template <class... Arguments>
OscMessage make_osc_message(std::string address, Arguments&&... arguments) {
  OscMessage message{std::move(address), {}};
  message.arguments.reserve(sizeof...(arguments));
  (message.arguments.emplace_back(std::forward<Arguments>(arguments)), ...);
  return message;
}

using Bytes = std::vector<std::uint8_t>;

// The largest UDP payload over IPv4 (65535 less the IP and UDP headers): a message past
// it could never be sent.
inline constexpr std::size_t kMaxOscMessageSize = 65507;

// The message's size as OSC 1.0 lays it out: the padded address, type tags and arguments.
std::size_t osc_message_size(const OscMessage& message);

// One message as one datagram. Fails for an address that does not begin with '/', a text
// holding a NUL byte (OSC strings end at the first one), an argument of another kind and
// a message larger than kMaxOscMessageSize.
prelude::Result<Bytes> encode_osc_message(const OscMessage& message);

// The same datagram appended to `out`, so that one buffer serves many messages; a
// message that fails adds nothing.
prelude::Result<void> append_osc_message(const OscMessage& message, Bytes& out);

// A received bundle; the program reads no bundle's content.
struct OscBundle {
  bool operator==(const OscBundle&) const = default;
};

using OscPacket = std::variant<OscMessage, OscBundle>;

// A datagram as a message or a bundle; the error names what is malformed.
prelude::Result<OscPacket> decode_osc_packet(std::span<const std::uint8_t> datagram);

}  // namespace tessaron::ipc::osc
