/*
 * Keeps one hand's haptics state and turns it into finger commands and body pulse payloads. Finger
 * requests become per-channel counts, and building a command reads those counts and passes them
 * through a duty guard that can hold the channels off. Body pulses take a separate path: they are
 * queued with a minimum spacing and later drained in order, without passing the guard. The
 * functions take no lock themselves, and the time passed in should not run backwards between
 * calls.
 */
#include "device/shared/components/haptics/haptics_state.hpp"

#include <cmath>

#include "prelude/saturating.hpp"

namespace tessaron::device::shared::components::haptics {
namespace {

constexpr std::uint64_t kFingerSendSpacingMs = 80;
constexpr std::uint64_t kActivityWindowMs = 120'000;
constexpr std::uint64_t kActivityLimitMs = 60'000;
constexpr std::uint64_t kCooldownMs = 120'000;
constexpr std::uint64_t kPulseSpacingMs = 50;

bool any_channel_on(const HapticsState& state) {
  for (const auto& row : state.finger_counts) {
    for (std::int32_t count : row) {
      if (count != 0) return true;
    }
  }
  return false;
}

// Ages out old periods, adds the slice since the last build when a channel is
// on, and answers whether the channels may vibrate.
bool update_duty_guard(HapticsState& state, bool any_on, MonotonicTime now) {
  // Periods are appended in time order, so the oldest is in front. A period leaves as a whole,
  // judged by its start, and takes off exactly the milliseconds that were added for it.
  while (!state.activity_window.empty() &&
         whole_ms_between(state.activity_window.front().start, now) > kActivityWindowMs) {
    const ActivityPeriod& oldest = state.activity_window.front();
    state.active_ms -= whole_ms_between(oldest.start, oldest.end);
    state.activity_window.pop_front();
  }
  if (any_on) {
    state.activity_window.push_back({state.activity_mark, now});
    // With a channel on and a build every 80 ms, 750 builds add up to 60,000 ms, and the 750th is
    // refused.
    state.active_ms += whole_ms_between(state.activity_mark, now);
  }
  // Moved on even when nothing is on, so idle time is not charged to the next active slice.
  state.activity_mark = now;
  if (state.active_ms >= kActivityLimitMs) {
    // Every build still at the limit restarts the cooldown, so its 120 s run from the last such
    // build.
    state.cooldown_since = now;
    return false;
  }
  return !state.cooldown_since || whole_ms_between(*state.cooldown_since, now) >= kCooldownMs;
}

// Pulses may come from OSC peers: NaN, negatives and huge values saturate.
BodyHapticsPayload encode_pulse(const BodyPulse& pulse) {
  const auto frequency = prelude::saturate_to<std::uint32_t>(pulse.frequency, 0, 65535);
  const auto duration_ms = prelude::saturate_to<std::uint32_t>(pulse.duration * 1000.0f, 0, 65535);
  const auto amplitude = prelude::saturate_to<std::uint32_t>(pulse.amplitude * 255.0f, 0, 255);
  // Two-byte fields go low byte first: 300 for 0.5 s at amplitude 1 becomes 44, 1, 244, 1, 255.
  return {static_cast<std::uint8_t>(frequency & 0xFF), static_cast<std::uint8_t>(frequency >> 8),
          static_cast<std::uint8_t>(duration_ms & 0xFF), static_cast<std::uint8_t>(duration_ms >> 8),
          static_cast<std::uint8_t>(amplitude)};
}

}  // namespace

HapticsState haptics_state_new(MonotonicTime now) {
  HapticsState state;
  state.activity_mark = now;
  state.last_finger_send = now;
  state.last_body_send = now;
  return state;
}

// Counting lets several sources hold one channel: on, on, off leaves it on. An off at zero is
// ignored, so a stray one cannot cancel a later on.
void count_finger_haptics_change(HapticsState& state, Finger finger, std::size_t channel, bool on) {
  std::int32_t& count = state.finger_counts[static_cast<std::size_t>(finger)][channel];
  if (on) {
    ++count;
  } else if (count > 0) {
    --count;
  }
}

void apply_finger_haptics_matrix(HapticsState& state, const FingerMatrix<bool>& matrix) {
  for (std::size_t finger = 0; finger < kFingers; ++finger) {
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      // Only differences from the previous matrix are counted, so sending the same matrix again
      // adds nothing and the holds of other sources survive.
      if (matrix[finger][channel] != state.osc_matrix[finger][channel]) {
        count_finger_haptics_change(state, static_cast<Finger>(finger), channel, matrix[finger][channel]);
      }
    }
  }
  state.osc_matrix = matrix;
}

void apply_finger_haptics_words(HapticsState& state, const std::array<std::int32_t, kFingers>& fingers,
                                std::uint8_t mask) {
  FingerMatrix<bool> matrix{};
  for (std::size_t finger = 0; finger < kFingers; ++finger) {
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      matrix[finger][channel] = ((fingers[finger] >> channel) & 1) != 0;
    }
  }
  apply_finger_haptics_matrix(state, matrix);
  state.finger_mask = mask;
}

bool finger_haptics_send_due(MonotonicTime last_send, MonotonicTime now) {
  return whole_ms_between(last_send, now) >= kFingerSendSpacingMs;
}

FingerHapticsCommand build_finger_haptics_command(HapticsState& state, MonotonicTime now) {
  state.last_finger_send = now;
  // Limited to the four bits it has in the command; 16 becomes 15, not 0.
  const std::uint32_t mask = state.finger_mask > 15 ? 15u : state.finger_mask;
  // Needed on every build, even with all channels off, because the guard measures time from one
  // build to the next.
  const bool allowed = update_duty_guard(state, any_channel_on(state), now);
  std::uint32_t bits = mask << 20;
  if (allowed) {
    for (std::size_t finger = 0; finger < kFingers; ++finger) {
      for (std::size_t channel = 0; channel < kChannels; ++channel) {
        // Each finger takes four bits: finger 2, channel 1 is bit 9, which is value 2 in the
        // second byte. While the guard refuses, these bits stay clear but the mask is still sent.
        if (state.finger_counts[finger][channel] != 0) bits |= 1u << (4 * finger + channel);
      }
    }
  }
  return {{static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
           static_cast<std::uint8_t>((bits >> 16) & 0xFF)},
          allowed};
}

// The discarded build still advances the send time and the duty guard. The counts are untouched,
// so the next ordinary build can switch the held channels on again.
FingerHapticsCommand build_finger_haptics_off_command(HapticsState& state, MonotonicTime now) {
  (void)build_finger_haptics_command(state, now);
  return {{0, 0, 0}, true};
}

void queue_body_haptics_pulse(HapticsState& state, float frequency, float amplitude, float duration,
                              MonotonicTime now) {
  // A dropped pulse does not move last_pulse: of pulses at 0, 20, 40 and 60 ms, those at 0 and 60
  // are kept.
  if (state.last_pulse && now < *state.last_pulse + std::chrono::milliseconds(kPulseSpacingMs)) return;
  state.last_pulse = now;
  state.body_pulses.push_back({frequency, amplitude, duration});
}

std::vector<BodyHapticsPayload> drain_body_haptics_pulses(HapticsState& state, MonotonicTime now) {
  state.last_body_send = now;
  std::vector<BodyHapticsPayload> payloads;
  payloads.reserve(state.body_pulses.size());
  for (const BodyPulse& pulse : state.body_pulses) payloads.push_back(encode_pulse(pulse));
  state.body_pulses.clear();
  return payloads;
}

}  // namespace tessaron::device::shared::components::haptics
