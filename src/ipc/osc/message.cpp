#include "ipc/osc/message.hpp"

#include <lo/lo.h>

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

Result<void> add_argument(lo_message m, const OscArgument& argument) {
  struct Adder {
    lo_message m;
    int operator()(std::int32_t v) const { return lo_message_add_int32(m, v); }
    int operator()(float v) const { return lo_message_add_float(m, v); }
    int operator()(const std::string& v) const {
      return holds_nul(v) ? -1 : lo_message_add_string(m, v.c_str());
    }
    int operator()(bool v) const { return v ? lo_message_add_true(m) : lo_message_add_false(m); }
    int operator()(const OtherArgument&) const { return -1; }
  };
  if (std::visit(Adder{m}, argument) != 0) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
      return make_error("string argument {:?} holds a NUL byte", *text);
    }
    if (const auto* other = std::get_if<OtherArgument>(&argument)) {
      return make_error("argument kind '{}' cannot be sent", other->type_tag);
    }
    return Error{"out of memory"};
  }
  return {};
}

Result<MessageHandle> build_lo_message(const OscMessage& message) {
  if (!message.address.starts_with('/') || holds_nul(message.address)) {
    return make_error("invalid OSC address {:?}", message.address);
  }
  if (const std::size_t size = osc_message_size(message); size > kMaxOscMessageSize) {
    return make_error("message {} of {} bytes is larger than a UDP datagram ({} bytes)",
                      message.address.substr(0, kShownAddressLength), size, kMaxOscMessageSize);
  }
  MessageHandle m(lo_message_new());
  if (!m) return Error{"out of memory"};
  for (const auto& argument : message.arguments) {
    if (auto added = add_argument(m.get(), argument); !added) return added.error();
  }
  return m;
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

Result<Bytes> encode_osc_message(const OscMessage& message) {
  auto m = build_lo_message(message);
  if (!m) return m.error();
  std::size_t size = lo_message_length(m.value().get(), message.address.c_str());
  Bytes bytes(size);
  if (lo_message_serialise(m.value().get(), message.address.c_str(), bytes.data(), &size) == nullptr) {
    return Error{"liblo could not serialise the message"};
  }
  bytes.resize(size);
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
