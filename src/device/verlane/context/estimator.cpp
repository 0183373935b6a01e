#include "device/verlane/context/estimator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tessaron::device::verlane {
namespace {

using shared::components::controller::ButtonState;

using Joints = std::array<float, 3>;

// One finger's three raw joints from its pair of channels. j1 is the main
// channel's value, for the little finger mixed with its other channel; j2 is
// `j2_factor` times the main channel, or the mean of j1 and j3 where that is
// none; j3 is `j3_factor` times the main channel. The channels no rule names
// (2, 5, 7 and 9) carry nothing this program uses.
struct FingerRule {
  std::size_t main;
  float main_weight;
  std::optional<std::size_t> mixed;
  float mixed_weight;
  std::optional<float> j2_factor;
  float j3_factor;
};

// Thumb, index, middle, ring, little: the skeleton's finger order.
constexpr std::array<FingerRule, 5> kFingerRules = {{
    {8, 1.0f, std::nullopt, 0.0f, 1.0f, 1.0f},
    {6, 1.0f, std::nullopt, 0.0f, 0.6f, 0.6f},
    {4, 1.0f, std::nullopt, 0.0f, 0.6f, 0.6f},
    {3, 1.0f, std::nullopt, 0.0f, std::nullopt, 0.6f},
    {1, 0.7f, 0, 0.3f, std::nullopt, 0.6f},
}};

constexpr std::size_t kThumb = 0;
constexpr std::size_t kIndex = 1;
constexpr std::size_t kMiddle = 2;

// Never below 0; a value that is not a number counts as straight.
float clamp_joint(float v) { return std::isnan(v) ? 0.0f : std::max(v, 0.0f); }

Joints raw_finger(const FingerRule& rule, const std::array<float, kSheetChannels>& curve) {
  const float main = curve[rule.main];
  float j1 = rule.main_weight * main;
  if (rule.mixed) j1 += rule.mixed_weight * curve[*rule.mixed];
  const float j3 = rule.j3_factor * main;
  const float j2 = rule.j2_factor ? *rule.j2_factor * main : (j1 + j3) * 0.5f;
  return {j1, j2, j3};
}

bool is_held(ButtonState b) { return b != ButtonState::Idle; }

// The thumb rests where the controller's touched control is; the sensor decides otherwise.
Joints thumb_joints(const GeneralControllerState& c, float thumb_sensor) {
  if (is_held(c.joystick.button)) return {0.8f, 0.8f - 0.1f * c.joystick.y, 0.3f - 0.5f * c.joystick.y};
  if (c.button_b == ButtonState::Pressed) return {0.9f, 0.9f, 0.3f};
  if (c.button_b == ButtonState::Touched) return {0.8f, 0.8f, 0.1f};
  if (c.button_a == ButtonState::Pressed) return {0.9f, 0.9f, 0.5f};
  if (c.button_a == ButtonState::Touched) return {0.8f, 0.8f, 0.3f};
  if (c.trackpad.button == ButtonState::Touched) return {0.8f, 0.8f, 0.3f};
  return {thumb_sensor, thumb_sensor, thumb_sensor};
}

// Without recent VR input, index and middle follow the trigger and the grip,
// or stay below their caps while those are released; with it, the sheet's
// own values stand.
void mix_controller(Joints& index, Joints& middle, const GeneralControllerState& c, bool is_vr_input_recent) {
  if (is_vr_input_recent) return;
  if (is_held(c.trigger.button)) {
    index.fill(0.5f + 0.5f * c.trigger.value);
  } else {
    for (float& j : index) j = std::min(j, 0.5f);
  }
  if (c.grip.value > 0.0f) {
    middle.fill(0.7f + 0.3f * c.grip.value);
  } else {
    for (float& j : middle) j = std::min(j, 0.7f);
  }
}

}  // namespace

float sheet_sigmoid(float m) { return 1.1020663f - 1.1569349f / (1.0f + std::exp(m)); }

float sheet_channel_position(float reading, float straight, float bend) {
  if (std::fabs(straight - bend) < 0.0001f) return 0.0f;
  return (reading - straight) * 6.0f / (bend - straight) - 3.0f;
}

std::optional<VerlaneFingerEstimate> estimate_verlane_finger_values(const std::deque<SheetReading>& samples,
                                                                    const GeneralControllerState& controller,
                                                                    const CalibrationResult& calibration,
                                                                    bool is_vr_input_recent) {
  if (samples.empty()) return std::nullopt;
  const SheetReading& reading = samples.front();
  std::array<float, kSheetChannels> curve{};
  for (std::size_t k = 0; k < kSheetChannels; ++k) {
    curve[k] = sheet_sigmoid(
        sheet_channel_position(reading[k], calibration.pose_straight[k], calibration.pose_bend[k]));
  }
  std::array<Joints, 5> fingers{};
  for (std::size_t f = 0; f < fingers.size(); ++f) {
    fingers[f] = raw_finger(kFingerRules[f], curve);
    for (float& j : fingers[f]) j = clamp_joint(j);
  }
  VerlaneFingerEstimate estimate;
  estimate.thumb_sensor = fingers[kThumb][0];
  fingers[kThumb] = thumb_joints(controller, estimate.thumb_sensor);
  mix_controller(fingers[kIndex], fingers[kMiddle], controller, is_vr_input_recent);
  for (std::size_t f = 0; f < fingers.size(); ++f) std::copy(fingers[f].begin(), fingers[f].end(), &estimate.joints[3 * f]);
  return estimate;
}

}  // namespace tessaron::device::verlane
