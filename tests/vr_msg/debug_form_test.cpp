/*
 * Pins the text debug_form() produces for protobuf messages: the type name, then the fields by
 * name, with quotes inside strings escaped and optional fields shown as Some or None.
 */
#include <gtest/gtest.h>

#include "vr_msg/debug_form.hpp"
#include "vr_msg/message_vr.pb.h"

namespace tessaron::vr_msg {
namespace {

TEST(DebugForm, NamesTheTypeAndItsFields) {
  TrackedDeviceInfo info;
  info.set_serial_number("LHR-1");
  info.set_model_number("Tracker \"3\"");
  EXPECT_EQ(debug_form(info), R"(TrackedDeviceInfo { serial_number: "LHR-1", model_number: "Tracker \"3\"" })");
}

TEST(DebugForm, OptionalValuesAreSomeOrNone) {
  TrackerPairingResult result;
  EXPECT_EQ(debug_form(result), "TrackerPairingResult { tracker_id: None }");
  // Setting an empty string still marks the field as present, so the result changes from None to
  // Some("").
  result.set_tracker_id("");
  EXPECT_EQ(debug_form(result), R"(TrackerPairingResult { tracker_id: Some("") })");
  EXPECT_EQ(debug_form_optional_text(std::nullopt), "None");
  EXPECT_EQ(debug_form_optional_text("LHR-2"), R"(Some("LHR-2"))");
}

}  // namespace
}  // namespace tessaron::vr_msg
