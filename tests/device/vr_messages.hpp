#pragma once
// The VR driver's messages to a glove hand, as the glove families' tests send them.
#include <optional>
#include <string>

#include "vr_msg/codec.hpp"

namespace tessaron::device::testing {

inline vr_msg::Message haptic_message(float freq, float amp, float dur) {
  vr_msg::Message m;
  m.mutable_haptic()->set_freq(freq);
  m.mutable_haptic()->set_amp(amp);
  m.mutable_haptic()->set_dur(dur);
  return m;
}

// A result without a tracker id: the pairing failed.
inline vr_msg::Message pairing_result_message(std::optional<std::string> tracker) {
  vr_msg::Message m;
  auto* result = m.mutable_tracker_pairing_result();
  if (tracker) result->set_tracker_id(*tracker);
  return m;
}

}  // namespace tessaron::device::testing
