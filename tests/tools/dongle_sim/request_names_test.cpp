// The simulated dongle records each request the program encodes under that request's name.
#include <gtest/gtest.h>

#include "device/shared/handheld_controller/request_encoder.hpp"
#include "simulator.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

namespace request = device::shared::handheld_controller::request;
using device::shared::handheld_controller::encode_request;
using device::shared::handheld_controller::HandheldControllerRequest;

// The name is worked out from the encoded bytes alone, since request_name never sees the typed
// request. A change to an opcode or layout in the encoder therefore has to be matched in
// request_name.
TEST(RequestNames, EachEncodedRequestIsRecordedUnderItsName) {
  const std::pair<HandheldControllerRequest, std::string_view> cases[] = {
      {request::FingerHaptics{{1, 2}, {3, 4}}, "FingerHaptics"},
      {request::BodyHaptics{true, {5}}, "BodyHaptics"},
      {request::BodyHaptics{false, {5}}, "BodyHaptics"},
      {request::RequestPairing{}, "RequestPairing"},
      {request::RequestDeviceVersion{}, "RequestDeviceVersion"},
      {request::SetQuorixState{true, true}, "SetQuorixState"},
      {request::SetSleepManagerState{false, 30}, "SetSleepManagerState"},
      {request::SetLedColor{true, 1, 2, 3}, "SetLedColor"},
      {request::RequestQuorixState{false}, "RequestQuorixState"},
      {request::RequestSleepManagerState{true}, "RequestSleepManagerState"},
      {request::SetChannel{7}, "SetChannel"},
      {request::Ping{9}, "Ping"},
      {request::Opcode06Request{}, "Opcode06Request"},
  };
  // A failure prints the index of the request type that was being encoded.
  for (const auto& [sent, name] : cases) EXPECT_EQ(request_name(encode_request(sent)), name) << sent.index();
  EXPECT_EQ(request_name({}), "Empty");
  // The first byte does not settle the name: 0x16 followed by 0x01 is a module write, while the
  // simulator test sends 0x16, 0x02, 0x04 and gets SetLedColor.
  EXPECT_EQ(request_name({0x16, 0x01, 0x63}), "ModuleWrite");
  EXPECT_EQ(request_name({0x18, 0x02}), "ModuleQuery");
  // An opcode that matches nothing still gets a name.
  EXPECT_EQ(request_name({0xEE}), "Unknown");
}

}  // namespace
}  // namespace tessaron::tools::dongle_sim
