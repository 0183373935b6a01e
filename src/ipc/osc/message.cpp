#include "ipc/osc/message.hpp"

#include <lo/lo.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

namespace tessaron::ipc::osc {
namespace {

using prelude::Error;
using prelude::make_error;
using prelude::Result;

struct MessageDeleter {
  void operator()(lo_message m) const { lo_message_free(m); }
};
using MessageHandle = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageDeleter>;

constexpr std::string_view kBundleHead{"#bundle\0", 8};
constexpr std::size_t kBundleHeaderSize = 16;  // the head and the time tag
constexpr std::size_t kShownAddressLength = 64;  // an error names a long address by its start

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// An OSC string: its bytes, the terminating NUL, then NULs up to a multiple of four.
std::size_t padded_string_size(std::size_t length) { return (length + 4) & ~std::size_t{3}; }

std::size_t argument_size(const OscArgument& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return padded_string_size(text->size());
  if (std::holds_alternative<std::int32_t>(argument) || std::holds_alternative<float>(argument)) return 4;
  return 0;  // True and False live in the type tags alone
}

// The type tag of an argument that can be sent, or 0.
char type_tag_of(const OscArgument& argument) {
  struct Tag {
    char operator()(std::int32_t) const { return 'i'; }
    char operator()(float) const { return 'f'; }
    char operator()(const std::string& v) const { return holds_nul(v) ? 0 : 's'; }
    char operator()(bool v) const { return v ? 'T' : 'F'; }
    char operator()(const OtherArgument&) const { return 0; }
  };
  return std::visit(Tag{}, argument);
}

// Why the message cannot be sent, checked before a byte is written.
Result<void> check_message(const OscMessage& message, std::size_t size) {
  if (!message.address.starts_with('/') || holds_nul(message.address)) {
    return make_error("invalid OSC address {:?}", message.address);
  }
  if (size > kMaxOscMessageSize) {
    return make_error("message {} of {} bytes is larger than a UDP datagram ({} bytes)",
                      message.address.substr(0, kShownAddressLength), size, kMaxOscMessageSize);
  }
  for (const auto& argument : message.arguments) {
    if (type_tag_of(argument) != 0) continue;
    if (const auto* text = std::get_if<std::string>(&argument)) {
      return make_error("string argument {:?} holds a NUL byte", *text);
    }
    return make_error("argument kind '{}' cannot be sent", std::get<OtherArgument>(argument).type_tag);
  }
  return {};
}

// Writers of OSC's parts at `at`, which they move past what they wrote.
void put_padded(std::uint8_t*& at, std::string_view text) {
  const std::size_t padded = padded_string_size(text.size());
  std::memcpy(at, text.data(), text.size());
  std::memset(at + text.size(), 0, padded - text.size());
  at += padded;
}

void put_word(std::uint8_t*& at, std::uint32_t word) {  // big-endian, as OSC's numbers are
  at[0] = static_cast<std::uint8_t>(word >> 24);
  at[1] = static_cast<std::uint8_t>(word >> 16);
  at[2] = static_cast<std::uint8_t>(word >> 8);
  at[3] = static_cast<std::uint8_t>(word);
  at += 4;
}

void put_argument(std::uint8_t*& at, const OscArgument& argument) {
  if (const auto* v = std::get_if<std::int32_t>(&argument)) put_word(at, static_cast<std::uint32_t>(*v));
  if (const auto* v = std::get_if<float>(&argument)) put_word(at, std::bit_cast<std::uint32_t>(*v));
  if (const auto* v = std::get_if<std::string>(&argument)) put_padded(at, *v);
}

std::string lo_error_text(int code) {
  switch (code) {
    case LO_ENOPATH: return "no address";
    case LO_ENOTYPE: return "no type tags";
    case LO_EALLOC: return "out of memory";
    case LO_EINVALIDPATH: return "invalid address";
    case LO_EINVALIDTYPE: return "invalid type tags";
    case LO_EBADTYPE: return "unknown argument type";
    case LO_ESIZE: return "size does not match the content";
    case LO_EINVALIDARG: return "invalid argument";
    case LO_ETERM: return "string not terminated";
    case LO_EPAD: return "bad padding";
    default: return fmt::format("malformed message (liblo error {})", code);
  }
}

// liblo's argument pointers are only 4-byte aligned and null for the types that carry no
// data (T, F, N, I), so values are copied out of the bytes instead of read through lo_arg.
template <typename T>
T read_scalar(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

OscArgument read_argument(char type_tag, const void* data) {
  switch (type_tag) {
    case LO_TRUE: return true;
    case LO_FALSE: return false;
    default: break;
  }
  if (data == nullptr) return OtherArgument{type_tag};
  switch (type_tag) {
    case LO_INT32: return read_scalar<std::int32_t>(data);
    case LO_FLOAT: return read_scalar<float>(data);
    case LO_STRING: return std::string(static_cast<const char*>(data));
    default: return OtherArgument{type_tag};
  }
}

Result<OscPacket> decode_message(std::span<const std::uint8_t> datagram) {
  if (datagram.front() != '/') return Error{"address does not begin with '/'"};
  // liblo reads a copy of the bytes; the address is their first, NUL-terminated string.
  Bytes copy(datagram.begin(), datagram.end());
  int result = 0;
  MessageHandle m(lo_message_deserialise(copy.data(), copy.size(), &result));
  if (!m) return Error{lo_error_text(result)};
  OscMessage message;
  message.address.assign(reinterpret_cast<const char*>(copy.data()), ::strnlen(reinterpret_cast<const char*>(copy.data()), copy.size()));
  const int count = lo_message_get_argc(m.get());
  const char* types = lo_message_get_types(m.get());
  lo_arg** values = lo_message_get_argv(m.get());
  message.arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) message.arguments.push_back(read_argument(types[i], static_cast<const void*>(values[i])));
  return OscPacket{std::move(message)};
}

}  // namespace

std::size_t osc_message_size(const OscMessage& message) {
  std::size_t size = padded_string_size(message.address.size()) + padded_string_size(1 + message.arguments.size());
  for (const auto& argument : message.arguments) size += argument_size(argument);
  return size;
}

Result<void> append_osc_message(const OscMessage& message, Bytes& out) {
  const std::size_t size = osc_message_size(message);
  if (auto checked = check_message(message, size); !checked) return checked.error();
  const std::size_t start = out.size();
  out.resize(start + size);
  std::uint8_t* at = out.data() + start;
  put_padded(at, message.address);
  // The tags: a comma and one letter per argument, padded as a string.
  const std::size_t tags_size = padded_string_size(1 + message.arguments.size());
  std::memset(at, 0, tags_size);
  at[0] = ',';
  for (std::size_t i = 0; i < message.arguments.size(); ++i) at[1 + i] = static_cast<std::uint8_t>(type_tag_of(message.arguments[i]));
  at += tags_size;
  for (const auto& argument : message.arguments) put_argument(at, argument);
  return {};
}

Result<Bytes> encode_osc_message(const OscMessage& message) {
  Bytes bytes;
  if (auto appended = append_osc_message(message, bytes); !appended) return appended.error();
  return bytes;
}

Result<OscPacket> decode_osc_packet(std::span<const std::uint8_t> datagram) {
  const std::string_view head(reinterpret_cast<const char*>(datagram.data()), std::min(datagram.size(), kBundleHead.size()));
  if (head == kBundleHead) {
    if (datagram.size() < kBundleHeaderSize || datagram.size() % 4 != 0) return Error{"truncated bundle"};
    return OscPacket{OscBundle{}};
  }
  if (datagram.empty()) return Error{"empty datagram"};
  return decode_message(datagram);
}

}  // namespace tessaron::ipc::osc
