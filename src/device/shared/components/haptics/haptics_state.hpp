#pragma once
// Haptics of one glove hand: finger channels (four per finger) held on by
// reference counts, sent at most every 80 ms under a duty guard (at most 60 s
// of activity within 120 s, then 120 s of silence), and body pulses spaced at
// least 50 ms apart. Used only under the owning device context's lock.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "config_entity/vocabulary.hpp"
#include "device/shared/components/monotonic.hpp"

namespace tessaron::device::shared::components::haptics {

enum class Finger : std::uint8_t { Thumb = 0, Index = 1, Middle = 2, Ring = 3 };
TESSARON_ENUM(Finger, Thumb, Index, Middle, Ring)

inline constexpr std::size_t kFingers = 4;
inline constexpr std::size_t kChannels = 4;

template <class T>
using FingerMatrix = std::array<std::array<T, kChannels>, kFingers>;  // row = Finger, column = channel

struct ActivityPeriod {
  MonotonicTime start;
  MonotonicTime end;
};

struct BodyPulse {
  float frequency = 0.0f;  // Hz
  float amplitude = 0.0f;  // 0 to 1
  float duration = 0.0f;   // seconds
  bool operator==(const BodyPulse&) const = default;
};

struct HapticsState {
  std::deque<ActivityPeriod> activity_window;  // periods that started within the last 120 s
  MonotonicTime activity_mark;                 // where the next activity period starts
  std::optional<MonotonicTime> cooldown_since;  // when the duty guard last tripped
  std::uint64_t active_ms = 0;                  // total length of activity_window
  MonotonicTime last_finger_send;
  MonotonicTime last_body_send;
  std::vector<BodyPulse> body_pulses;  // waiting for the next body-haptics tick
  std::optional<MonotonicTime> last_pulse;  // the last accepted pulse; none before the first
  FingerMatrix<std::int32_t> finger_counts{};  // sources holding each channel on; never below 0
  FingerMatrix<bool> osc_matrix{};             // the matrix last received over OSC
  std::uint8_t finger_mask = 15;               // enable bits sent with every finger command
};

using FingerHapticsPayload = std::array<std::uint8_t, 3>;
using BodyHapticsPayload = std::array<std::uint8_t, 5>;

struct FingerHapticsCommand {
  FingerHapticsPayload payload{};
  bool allowed = true;  // false while the duty guard holds the channels off
  bool operator==(const FingerHapticsCommand&) const = default;
};

HapticsState haptics_state_new(MonotonicTime now = MonotonicClock::now());

inline bool finger_haptics_flag(const FingerMatrix<bool>& matrix, Finger finger, std::size_t channel) {
  return matrix[static_cast<std::size_t>(finger)][channel];
}
inline std::int32_t finger_haptics_count(const HapticsState& state, Finger finger, std::size_t channel) {
  return state.finger_counts[static_cast<std::size_t>(finger)][channel];
}

// One source switches a channel on (+1) or off (−1). An off without a matching
// on leaves the count at 0: the channel stays silent instead of vibrating.
void count_finger_haptics_change(HapticsState& state, Finger finger, std::size_t channel, bool on);

// Counts every cell that differs from the last OSC matrix, then keeps `matrix`.
void apply_finger_haptics_matrix(HapticsState& state, const FingerMatrix<bool>& matrix);

// A client program's finger request: one word per finger (thumb to ring) whose bit c
// is channel c, applied as the OSC matrix, and the enable bits sent from then on.
void apply_finger_haptics_words(HapticsState& state, const std::array<std::int32_t, kFingers>& fingers,
                                std::uint8_t mask);

// At least 80 ms since `last_send`.
bool finger_haptics_send_due(MonotonicTime last_send, MonotonicTime now = MonotonicClock::now());

FingerHapticsCommand build_finger_haptics_command(HapticsState& state, MonotonicTime now = MonotonicClock::now());

// Keeps the duty-guard bookkeeping of a hand whose haptics are off; payload all zero.
FingerHapticsCommand build_finger_haptics_off_command(HapticsState& state,
                                                      MonotonicTime now = MonotonicClock::now());

// Drops the pulse when the last accepted one is less than 50 ms old (monotonic clock).
void queue_body_haptics_pulse(HapticsState& state, float frequency, float amplitude, float duration,
                              MonotonicTime now = MonotonicClock::now());

// The queued pulses as 5-byte payloads, in queue order; empties the queue.
std::vector<BodyHapticsPayload> drain_body_haptics_pulses(HapticsState& state,
                                                          MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::shared::components::haptics
