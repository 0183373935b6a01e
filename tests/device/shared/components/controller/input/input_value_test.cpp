// Readings and merging of input values, and the finger curves.
#include "device/shared/components/controller/input/input_value.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "device/shared/components/controller/input/finger_curves.hpp"

namespace tessaron::device::shared::components::controller::input {
namespace {

using V = InputValue;

// A Button is active by its pressed flag and not by its value: pressed at 0.3 is active, released
// at 0.9 is not. Analog and ValueForce have no flag, so they count as active only from a value of
// 1, and 0.999 stays inactive. The magnitude is 1 or 0 for a Bool or Button, the value itself for
// an Analog and the force for a ValueForce.
TEST(InputValue, ReadingsOfEachVariant) {
  struct Case {
    const char* name;
    InputValue value;
    float reading;
    float magnitude;
    bool active;
  };
  const Case cases[] = {
      {"bool pressed", {V::Bool{true}}, 1.0f, 1.0f, true},
      {"bool released", {V::Bool{false}}, 0.0f, 0.0f, false},
      {"analog at 1", {V::Analog{1.0f}}, 1.0f, 1.0f, true},
      {"analog below 1", {V::Analog{0.999f}}, 0.999f, 0.999f, false},
      {"button pressed at 0.3", {V::Button{true, 0.3f}}, 0.3f, 1.0f, true},
      {"button released at 0.9", {V::Button{false, 0.9f}}, 0.9f, 0.0f, false},
      {"value and force", {V::ValueForce{1.0f, 0.25f}}, 1.0f, 0.25f, true},
      {"value below 1 with force", {V::ValueForce{0.5f, 1.0f}}, 0.5f, 1.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input_value_reading(c.value), c.reading) << c.name;
    EXPECT_EQ(input_value_magnitude(c.value), c.magnitude) << c.name;
    EXPECT_EQ(input_value_is_active(c.value), c.active) << c.name;
  }
}

// Absolute readings are compared first and magnitudes break a tie, but incoming has to be strictly
// larger to win. Button{true, 0.5} beats ValueForce{0.5, 0.2} because 0.5 ties and magnitude 1
// exceeds 0.2. A comparison with NaN is false, so existing is kept even when it is the NaN itself.
TEST(InputValue, MergeKeepsTheLargerReadingAndExistingOnTies) {
  struct Case {
    const char* name;
    InputValue incoming;
    InputValue existing;
    bool incoming_wins;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"pressed bool over analog 0.7", {V::Bool{true}}, {V::Analog{0.7f}}, true},
      {"analog 0.7 under a pressed bool", {V::Analog{0.7f}}, {V::Bool{true}}, false},
      {"analog 1 ties a pressed bool", {V::Bool{true}}, {V::Analog{1.0f}}, false},
      {"equal values, larger secondary", {V::Button{true, 0.5f}}, {V::ValueForce{0.5f, 0.2f}}, true},
      {"equal values, smaller secondary", {V::ValueForce{0.5f, 0.2f}}, {V::Button{true, 0.5f}}, false},
      {"absolute values compare", {V::Analog{-0.8f}}, {V::Analog{0.5f}}, true},
      {"NaN incoming", {V::Analog{nan}}, {V::Analog{0.2f}}, false},
      {"NaN existing", {V::Analog{0.2f}}, {V::Analog{nan}}, false},
  };
  for (const Case& c : cases) {
    const InputValue& kept = merge_input_values(c.incoming, c.existing);
    // The merge hands back a reference to one of its arguments. Comparing addresses therefore
    // shows which one was chosen, even where both hold equal readings.
    EXPECT_EQ(&kept, c.incoming_wins ? &c.incoming : &c.existing) << c.name;
  }
}

// Only input_state_get exposes absence, as a null pointer. The other two queries turn it into
// false and 0, so their callers need no check of their own.
TEST(InputValue, QueriesOfAnAbsentActionAnswerNothing) {
  ActionState state;
  EXPECT_EQ(input_state_get(state, ControllerAction::A), nullptr);
  EXPECT_FALSE(input_state_is_active(state, ControllerAction::A));
  EXPECT_EQ(input_state_value(state, ControllerAction::A), 0.0f);
  state.set(ControllerAction::A, {V::Button{true, 0.4f}});
  EXPECT_TRUE(input_state_is_active(state, ControllerAction::A));
  EXPECT_EQ(input_state_value(state, ControllerAction::A), 0.4f);
}

// Only the flex values are filled in, and a finger left out has zero bend.
pose::HandSkeleton bends(pose::FingerFlex index, pose::FingerFlex middle = {}, pose::FingerFlex ring = {},
                         pose::FingerFlex little = {}) {
  pose::HandSkeleton s;
  s.index.flex = index;
  s.middle.flex = middle;
  s.ring.flex = ring;
  s.little.flex = little;
  return s;
}

// The bend is weight · mcp + (1 − weight) · pip, with the weight limited to 0..1, and dip plays no
// part. For the weighted blend this gives 0.25 · 0.4 + 0.75 · 0.2 = 0.25, just above the low end
// of 0.3 · 0.8 = 0.24.
TEST(FingerCurves, TriggerRampsFromThirtyPercentOfTheThreshold) {
  struct Case {
    const char* name;
    pose::FingerFlex index;
    float weight;
    float threshold;
    float expected;
  };
  // Threshold 0.5: low = 0.15; (0.325 − 0.15) / (0.5 − 0.15) = 0.5.
  const Case cases[] = {
      {"at the low end", {0.15f, 0.15f, 1.0f}, 0.5f, 0.5f, 0.0f},
      {"half way", {0.325f, 0.325f, 0.0f}, 0.5f, 0.5f, 0.5f},
      {"at the threshold", {0.5f, 0.5f, 0.0f}, 0.5f, 0.5f, 1.0f},
      {"weight 1.5 reads mcp alone", {0.5f, 0.0f, 0.0f}, 1.5f, 0.5f, 1.0f},
      {"weight -1 reads pip alone", {0.5f, 0.0f, 1.0f}, -1.0f, 0.5f, 0.0f},
      {"weighted blend", {0.4f, 0.2f, 0.0f}, 0.25f, 0.8f, (0.25f - 0.24f) / 0.56f},
      {"bend above 1 is clamped", {3.0f, 3.0f, 0.0f}, 0.5f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(trigger_curve_value(bends(c.index), c.weight, c.threshold), c.expected, 1e-6f) << c.name;
  }
}

// Each finger uses the same mcp and pip blend as the trigger, but there is no ramp and no upper
// limit: (1.2 + 1.5 + 1.8) / 3 stays 1.5. The dip values of 0.5 in the last call do not change the
// result.
TEST(FingerCurves, GripIsTheUnclampedMeanOfThreeFingers) {
  EXPECT_NEAR(grip_curve_value(bends({}, {0.3f, 0.9f, 0.0f}, {0.6f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.0f}), 1.0f), 0.6f, 1e-6f);
  EXPECT_NEAR(grip_curve_value(bends({}, {1.2f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {1.8f, 0.0f, 0.0f}), 1.0f), 1.5f, 1e-6f);
  // Weight 0.4: (0.4·0.3 + 0.6·0.9 + 0.4·0.6 + 0 + 0.4·0.9 + 0.6·0.1) / 3 = 1.32 / 3.
  EXPECT_NEAR(grip_curve_value(bends({}, {0.3f, 0.9f, 0.5f}, {0.6f, 0.0f, 0.5f}, {0.9f, 0.1f, 0.5f}), 0.4f), 0.44f, 1e-6f);
}

}  // namespace
}  // namespace tessaron::device::shared::components::controller::input
