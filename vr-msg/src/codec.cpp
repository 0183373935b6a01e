/*
 * Converts between the generated protobuf messages and their bytes, using reflection to add two
 * rules to the library's own. On the way out, negative zeros are cleared before the size is taken;
 * on the way in, the parsed container is searched for known fields that came with another wire
 * type.
 */
#include "vr_msg/codec.hpp"

#include <google/protobuf/unknown_field_set.h>

namespace tessaron::vr_msg {
namespace {

namespace pb = google::protobuf;

// Replaces every set float field that equals 0.0 (a negative zero) by +0.0, at every level.
void clear_negative_zeros(pb::Message& message) {
  const pb::Reflection& reflection = *message.GetReflection();
  std::vector<const pb::FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  for (const pb::FieldDescriptor* field : fields) {
    if (field->is_repeated()) continue;  // the schema has no repeated fields
    if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_FLOAT) {
      // -0.0 == 0.0 holds, so the comparison catches the negative zero that ListFields reports as
      // set because its sign bit is.
      if (reflection.GetFloat(message, field) == 0.0f) reflection.SetFloat(&message, field, 0.0f);
    } else if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
      clear_negative_zeros(*reflection.MutableMessage(&message, field));
    }
  }
}

// The first known field that arrived with a foreign wire type, at any level.
const pb::FieldDescriptor* find_wrong_wire_type(const pb::Message& message) {
  const pb::Reflection& reflection = *message.GetReflection();
  const pb::UnknownFieldSet& unknown = reflection.GetUnknownFields(message);
  for (int i = 0; i < unknown.field_count(); ++i) {
    // The parser files a known field with a foreign wire type among the unknown ones, so a number
    // there that the descriptor also has gives it away. A number the descriptor lacks is passed
    // over.
    if (const auto* known = message.GetDescriptor()->FindFieldByNumber(unknown.field(i).number())) return known;
  }
  std::vector<const pb::FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  for (const pb::FieldDescriptor* field : fields) {
    if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE || field->is_repeated()) continue;
    if (const auto* wrong = find_wrong_wire_type(reflection.GetMessage(message, field))) return wrong;
  }
  return nullptr;
}

}  // namespace

Bytes encode_app_message(AppMessageKind message) {
  clear_negative_zeros(message);
  // ByteSizeLong also stores the sizes the next call writes from, so the message must not change
  // between the two.
  Bytes bytes(message.ByteSizeLong());
  message.SerializeWithCachedSizesToArray(bytes.data());
  return bytes;
}

prelude::Result<MessageContainer> decode_message_container(std::span<const std::uint8_t> bytes) {
  MessageContainer container;
  if (!container.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return prelude::make_error("Failed to decode MessageContainer");
  }
  // Parsing succeeds despite a wrong wire type, hence this second look.
  if (const auto* wrong = find_wrong_wire_type(container)) {
    return prelude::make_error("Failed to decode MessageContainer: wrong wire type of {}", wrong->full_name());
  }
  return container;
}

}  // namespace tessaron::vr_msg
