/*
 * Connects the glove to shared output code in both directions. For snapshots, a constant table of
 * member pointers tells the shared routine where this glove type keeps its data; for haptics, a
 * request is sent to the body queue or to the finger channels according to its kind.
 */
#include "device/fennick/outputs/outputs.hpp"

#include "device/fennick/context/body_haptics.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/snapshot/glove_snapshot.hpp"

namespace tessaron::device::fennick {
namespace {

namespace haptics = shared::components::haptics;

// VMC gets the hands' skeletons prepared for VRM avatars.
constexpr shared::snapshot::GloveSnapshotRow<FennickContext> kSnapshotRow{
    .kind = DeviceKind::Fennick,
    .left_vr_kind = vr_msg::FennickLeft,
    .right_vr_kind = vr_msg::FennickRight,
    .serial = &FennickHandEstimator::hand_id,
    .wrist_history = &FennickHandEstimator::wrist_history,
    .wrist_calibration = [](const FennickHandEstimator& runtime) { return runtime.wrist_calibration_phase; },
    .vmc_previous = &FennickContext::vmc_last_controller_states,
    .vmc_pose = &FennickHandState::pose_vrm,
};

}  // namespace

// The fallback name is taken from the default configuration on the first call and kept, so later
// snapshots do not build that configuration again.
DeviceSnapshot take_fennick_snapshot(const std::string& device_id, prelude::MutexLocked<FennickContext>& context,
                                     SnapshotTake take, MonotonicTime now) {
  // Where a dongle name is not plain ASCII, MotionBuilder shows the family's default.
  static const std::string kFallbackName = config_entity::v27::default_fennick_dongle_config().name;
  return shared::snapshot::take_glove_snapshot(kSnapshotRow, kFallbackName, device_id, context, take, now);
}

void fennick_apply_osc_haptics(prelude::MutexLocked<FennickContext>& context,
                               const external::product_osc::OscHapticsRequest& request) {
  if (request.kind == external::product_osc::OscHapticsRequestKind::Body) {
    // The context is passed on without being locked here, unlike in the finger branch below.
    device_queue_body_haptics(context, request.is_left, request.frequency, request.amplitude, request.duration);
    return;
  }
  // The lock is a temporary that lasts until the end of this statement, so the channels and the
  // mask are replaced under one lock.
  haptics::apply_finger_haptics_words(context.lock()->runtime(request.is_left).haptics, request.fingers, request.mask);
}

}  // namespace tessaron::device::fennick
