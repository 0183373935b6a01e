/*
 * Builds the VMC packet for one tick: the time, the bones of both hands, the controller events and
 * a closing status message. Bones are sent in full each time, while controller events come from
 * comparing the current state with the previous one, which build_vmc_messages then replaces. Bone
 * positions are looked up by name in the VRM data and their axes adjusted for the side; rotations
 * are adjusted separately for thumb and fingers.
 */
#include "device/external/codec/vmc/messages.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tessaron::device::external::vmc {
namespace {

using shared::components::controller::ButtonState;

// Index i owns bone_positions[3i], [3i+1], [3i+2].
constexpr std::array<std::string_view, 16> kVrmBones{
    "IndexProximal",  "IndexIntermediate",  "IndexDistal",  "MiddleProximal", "MiddleIntermediate", "MiddleDistal",
    "RingProximal",   "RingIntermediate",   "RingDistal",   "LittleProximal", "LittleIntermediate", "LittleDistal",
    "ThumbProximal",  "ThumbIntermediate",  "ThumbDistal",  "Hand"};

// Set while this file's statics are initialised, so time_since_program_start must not be called
// from another file's static initialisers, which may run earlier.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

std::string_view side_word(Side side) { return side == Side::Left ? "Left" : "Right"; }

// `name` comes without its side, because the position table has no side in its names; the side is
// put in front only for the message, as in "LeftThumbProximal". The quaternion is stored w first
// and sent w last.
OscMessage bone_message(const VrmState& vrm, Side side, std::string_view name, const Quaternion& q) {
  const auto [x, y, z] = lookup_vrm_bone_position(vrm, name, side);
  std::string bone(side_word(side));
  bone.append(name);
  return ipc::osc::make_osc_message("/VMC/Ext/Bone/Pos", std::move(bone), x, y, z, q.x, q.y, q.z, q.w);
}

// Whether a value counts as changed: any difference, or a NaN on either side.
bool differs(float a, float b) { return !(a == b); }

// Keeps a reference to the caller's vector, so it must not outlive that vector. Its methods can be
// const because they change the vector and not this object.
struct ConMessages {
  std::vector<OscMessage>& out;
  std::int32_t is_left;

  void add(std::int32_t active, std::string_view name, std::int32_t is_touch, std::int32_t is_axis, float x,
           float y) const {
    out.push_back(ipc::osc::make_osc_message("/VMC/Ext/Con", active, std::string(name), is_left, is_touch, is_axis, x, y,
                                             0.0f));
  }
  // Both messages go out on each change, so the state left behind is cleared: going from Touched
  // to Pressed sends click 1 and touch 0. Any other state sends 0 for both.
  void button(std::string_view click, std::string_view touch, ButtonState state) const {
    add(state == ButtonState::Pressed ? 1 : 0, click, 0, 0, 0.0f, 0.0f);
    add(state == ButtonState::Touched ? 1 : 0, touch, 1, 0, 0.0f, 0.0f);
  }
};

// The bones' messages, appended to `messages`.
void append_vmc_bone_messages(std::vector<OscMessage>& messages, const HandSkeleton& skeleton, const Quaternion& wrist,
                              const VrmState& vrm, Side side) {
  // Mirrors the y and z parts between the hands. A finger's (w, x, y, z) is unchanged on the left
  // and becomes (w, x, -y, -z) on the right.
  const float c = side == Side::Left ? 1.0f : -1.0f;
  // The thumb also swaps y and z: (0.9, 0.1, 0.2, 0.3) becomes (0.9, 0.1, -0.3, 0.2) on the left
  // and (0.9, 0.1, 0.3, -0.2) on the right.
  const auto thumb = [c](const Quaternion& q) { return Quaternion{q.w, q.x, -q.z * c, q.y * c}; };
  const auto finger = [c](const Quaternion& q) { return Quaternion{q.w, q.x, q.y * c, q.z * c}; };
  messages.push_back(bone_message(vrm, side, "ThumbProximal", thumb(skeleton.thumb.cmc)));
  messages.push_back(bone_message(vrm, side, "ThumbIntermediate", thumb(skeleton.thumb.mcp)));
  messages.push_back(bone_message(vrm, side, "ThumbDistal", thumb(skeleton.thumb.ip)));
  const std::pair<std::string_view, const FingerSkeleton*> fingers[] = {
      {"Index", &skeleton.index}, {"Middle", &skeleton.middle}, {"Ring", &skeleton.ring}, {"Little", &skeleton.little}};
  for (const auto& [digit, bones] : fingers) {
    const std::pair<std::string_view, const Quaternion*> joints[] = {
        {"Proximal", &bones->mcp}, {"Intermediate", &bones->pip}, {"Distal", &bones->dip}};
    for (const auto& [joint, rotation] : joints) {
      // The joined name is a temporary that lives until the whole call ends, long enough for the
      // string_view parameter. It must match an entry of kVrmBones, or the position is zero.
      messages.push_back(bone_message(vrm, side, std::string(digit).append(joint), finger(*rotation)));
    }
  }
  // The wrist rotation is passed on unchanged, without the side's sign.
  messages.push_back(bone_message(vrm, side, "Hand", wrist));
}

// The controller's events since `previous`, appended to `messages`.
void append_vmc_controller_messages(std::vector<OscMessage>& messages, const GeneralControllerState& previous,
                                    const GeneralControllerState& current, Side side) {
  const ConMessages con{messages, side == Side::Left ? 1 : 0};
  const auto& p = previous;
  const auto& s = current;
  if (p.button_a != s.button_a) con.button("ClickAbutton", "TouchAbutton", s.button_a);
  if (p.button_b != s.button_b) con.button("ClickBbutton", "TouchBbutton", s.button_b);
  // A change of button or value sends all three messages, but click and touch are derived from the
  // value alone: 0.5 gives click 0, touch 1 and pull 0.5. A NaN value counts as changed on every
  // call and gives 0 for both.
  if (p.trigger.button != s.trigger.button || differs(p.trigger.value, s.trigger.value)) {
    con.add(s.trigger.value > 0.99f ? 1 : 0, "ClickTrigger", 0, 0, 0.0f, 0.0f);
    con.add(s.trigger.value > 0.01f ? 1 : 0, "TouchTrigger", 1, 0, 0.0f, 0.0f);
    con.add(2, "PullTrigger", 0, 1, s.trigger.value, 0.0f);
  }
  if (p.trackpad.button != s.trackpad.button) con.button("ClickTrackpad", "TouchTrackpad", s.trackpad.button);
  if (differs(p.trackpad.x, s.trackpad.x) || differs(p.trackpad.y, s.trackpad.y)) {
    con.add(2, "PositionTrackpad", 0, 1, s.trackpad.x, s.trackpad.y);
  }
  if (p.joystick.button != s.joystick.button) con.button("ClickThumbStick", "TouchThumbStick", s.joystick.button);
  if (differs(p.joystick.x, s.joystick.x) || differs(p.joystick.y, s.joystick.y)) {
    con.add(2, "PositionThumbStick", 0, 1, s.joystick.x, s.joystick.y);
  }
  // A change in any of the three fields sends both messages, yet the force alone decides their
  // state, so the same state can be sent again.
  if (p.grip.button != s.grip.button || differs(p.grip.value, s.grip.value) || differs(p.grip.force, s.grip.force)) {
    const std::int32_t gripped = s.grip.force > 0.0f ? 1 : 0;
    con.add(gripped, "ClickGrip", 0, 0, 0.0f, 0.0f);
    con.add(gripped, "TouchGrip", 1, 0, 0.0f, 0.0f);
  }
}

}  // namespace

// Whole milliseconds are cut off, not rounded: 1234.9 ms gives 1.234.
float vmc_time_seconds(std::chrono::steady_clock::duration since_start) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  return static_cast<float>(ms) / 1000.0f;
}

std::chrono::steady_clock::duration time_since_program_start() {
  return std::chrono::steady_clock::now() - kProgramStart;
}

// z is negated for both sides and x only for the right: a stored (0.1, 1.2, 0.3) gives (0.1, 1.2,
// -0.3) on the left and (-0.1, 1.2, -0.3) on the right.
std::array<float, 3> lookup_vrm_bone_position(const VrmState& vrm, std::string_view bone, Side side) {
  const auto found = std::find(kVrmBones.begin(), kVrmBones.end(), bone);
  if (found == kVrmBones.end()) return {0.0f, 0.0f, 0.0f};
  const auto i = static_cast<std::size_t>(found - kVrmBones.begin());
  // A short list still serves the bones it covers: "RingDistal", index 8, needs 27 floats, and
  // "Hand", index 15, needs 48.
  if (vrm.bone_positions.size() < 3 * i + 3) return {0.0f, 0.0f, 0.0f};
  const float x = vrm.bone_positions[3 * i];
  return {side == Side::Right ? -x : x, vrm.bone_positions[3 * i + 1], -vrm.bone_positions[3 * i + 2]};
}

std::vector<OscMessage> build_vmc_bone_messages(const HandSkeleton& skeleton, const Quaternion& wrist,
                                                const VrmState& vrm, Side side) {
  std::vector<OscMessage> messages;
  messages.reserve(16);
  append_vmc_bone_messages(messages, skeleton, wrist, vrm, side);
  return messages;
}

// Returns an empty list when nothing changed. `previous` is left as it is, so the caller must move
// it forward.
std::vector<OscMessage> build_vmc_controller_messages(const GeneralControllerState& previous,
                                                      const GeneralControllerState& current, Side side) {
  std::vector<OscMessage> messages;
  append_vmc_controller_messages(messages, previous, current, side);
  return messages;
}

OutgoingOscPacket build_vmc_messages(VmcPreviousStates& previous, const VmcHands& hands, const VrmState& vrm,
                                     WristCalibrationPhase right_calibration,
                                     std::chrono::steady_clock::duration since_start) {
  OutgoingOscPacket packet{.messages = {}, .target = ipc::osc::OscTarget::Vmc};
  auto& messages = packet.messages;
  // One time message, 16 bones per hand, room for 8 controller events and the status. A hand can
  // cause up to 15 events, in which case the vector simply grows.
  messages.reserve(1 + 32 + 8 + 1);
  messages.push_back({"/VMC/Ext/T", {vmc_time_seconds(since_start)}});
  append_vmc_bone_messages(messages, hands.left_skeleton, hands.left_wrist, vrm, Side::Left);
  append_vmc_bone_messages(messages, hands.right_skeleton, hands.right_wrist, vrm, Side::Right);
  append_vmc_controller_messages(messages, previous.left, hands.left_state, Side::Left);
  append_vmc_controller_messages(messages, previous.right, hands.right_state, Side::Right);
  // The first value is 1 once the VRM has a name, the second is the right hand's calibration phase
  // as its number, and the third is constant.
  messages.push_back({"/VMC/Ext/OK",
                      {std::int32_t{vrm.name.empty() ? 0 : 1}, static_cast<std::int32_t>(right_calibration),
                       std::int32_t{0}}});
  // Must come after both comparisons; earlier, each state would be compared with itself and
  // changes would go unsent. Each change is reported in one packet only, so a packet that is built
  // but not sent loses its events.
  previous = {hands.left_state, hands.right_state};
  return packet;
}

}  // namespace tessaron::device::external::vmc
