/*
 * Renders a message as text by walking its descriptor, so new schema fields appear without a
 * change here. debug_form writes names and braces and value_form the values; the two call each
 * other for nested messages.
 */
#include "vr_msg/debug_form.hpp"

#include <fmt/format.h>

namespace tessaron::vr_msg {
namespace {

namespace pb = google::protobuf;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only quotes and backslashes are escaped: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string value_form(const pb::Message& message, const pb::FieldDescriptor& field) {
  const pb::Reflection& r = *message.GetReflection();
  switch (field.cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_STRING: return quoted(r.GetString(message, &field));
    case pb::FieldDescriptor::CPPTYPE_BOOL: return r.GetBool(message, &field) ? "true" : "false";
    case pb::FieldDescriptor::CPPTYPE_FLOAT: return fmt::format("{}", r.GetFloat(message, &field));
    case pb::FieldDescriptor::CPPTYPE_UINT32: return fmt::format("{}", r.GetUInt32(message, &field));
    case pb::FieldDescriptor::CPPTYPE_INT32: return fmt::format("{}", r.GetInt32(message, &field));
    case pb::FieldDescriptor::CPPTYPE_ENUM: return r.GetEnum(message, &field)->name();
    case pb::FieldDescriptor::CPPTYPE_MESSAGE: return debug_form(r.GetMessage(message, &field));
    default: return "?";  // the schema uses no other field type
  }
}

}  // namespace

std::string debug_form(const pb::Message& message) {
  const pb::Descriptor& descriptor = *message.GetDescriptor();
  const pb::Reflection& r = *message.GetReflection();
  std::string out = descriptor.name() + " {";
  // Goes through the declared fields rather than the set ones, so unset fields are shown too.
  for (int i = 0; i < descriptor.field_count(); ++i) {
    const pb::FieldDescriptor& field = *descriptor.field(i);
    std::string value;
    // Presence also holds for message fields and oneof arms, so these read Some(..) or None as
    // well. Unset ones are not descended into, which ends the recursion.
    if (field.has_presence()) {
      value = r.HasField(message, &field) ? "Some(" + value_form(message, field) + ")" : "None";
    } else {
      value = value_form(message, field);
    }
    // Two fields give "Name {" then " a: 1" then ", b: 2" then " }"; a message without fields
    // closes at once as "Name {}".
    out += fmt::format("{} {}: {}", i == 0 ? "" : ",", field.name(), value);
  }
  return out + (descriptor.field_count() == 0 ? "}" : " }");
}

std::string debug_form_optional_text(const std::optional<std::string>& text) {
  return text ? "Some(" + quoted(*text) + ")" : "None";
}

}  // namespace tessaron::vr_msg
