#pragma once
// The debug form of driver messages in log lines: the type name, then its fields and
// values in braces; text quoted, an optional value as Some(..) or None.
//   TrackedDeviceInfo { serial_number: "LHR-1", model_number: "Tracker" }
//   TrackerPairingResult { tracker_id: None }
#include <optional>
#include <string>

#include <google/protobuf/message.h>

namespace tessaron::vr_msg {

std::string debug_form(const google::protobuf::Message& message);

// An optional tracker id: Some("LHR-1") or None.
std::string debug_form_optional_text(const std::optional<std::string>& text);

}  // namespace tessaron::vr_msg
