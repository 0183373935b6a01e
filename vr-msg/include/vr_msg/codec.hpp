#pragma once
// Encoding of what Tessaron sends to the companion VR driver and decoding of what the
// driver sends, over the generated messages of message_vr.proto. Free of I/O.
//
// Outgoing messages are built and queued as AppMessageKind values (the AppMessage
// oneof: one arm per kind of message, carrying that arm's fields).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "prelude/result.hpp"
#include "vr_msg/message_vr.pb.h"

namespace tessaron::vr_msg {

using AppMessageKind = AppMessage;
using Bytes = std::vector<std::uint8_t>;

// The exact bytes of one AppMessage: fields in ascending order, plain scalars at their
// default left out. A float counts as default when it equals 0.0, so a negative zero is
// left out too (the library alone would write its sign bit).
Bytes encode_app_message(AppMessageKind message);

// Standard proto3 decoding, with one rule more: a field the schema knows that arrives
// with another wire type is an error (the library alone would keep it as unknown).
// Fields the schema does not know are skipped at any level.
prelude::Result<MessageContainer> decode_message_container(std::span<const std::uint8_t> bytes);

}  // namespace tessaron::vr_msg
