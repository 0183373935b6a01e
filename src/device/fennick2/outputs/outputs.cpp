/*
 * Connects the device context to two outside users: a snapshot reader and a source of OSC haptics
 * requests. Snapshots go through a shared routine driven by a constant table of member pointers,
 * so this device only says where its serials, wrist history and calibration phase live. Haptics
 * requests go the other way and change the haptics state of one hand. Both functions receive the
 * context behind its mutex, so callers must not already hold that lock.
 */
#include "device/fennick2/outputs/outputs.hpp"

#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/context/body_haptics.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/snapshot/glove_snapshot.hpp"

namespace tessaron::device::fennick2 {
namespace {

namespace haptics = shared::components::haptics;

// VMC gets the plain skeletons; the hand's controller keeps the wrist calibration.
constexpr shared::snapshot::GloveSnapshotRow<Fennick2Context> kSnapshotRow{
    .kind = DeviceKind::Fennick2,
    .left_vr_kind = vr_msg::Fennick2Left,
    .right_vr_kind = vr_msg::Fennick2Right,
    .serial = &Fennick2HandRuntime::glove_id,
    .wrist_history = &Fennick2HandRuntime::wrist_pose_history,
    .wrist_calibration = [](const Fennick2HandRuntime& runtime) { return runtime.controller.wrist_calibration_phase; },
    .vmc_previous = &Fennick2Context::vmc_previous,
};

}  // namespace

DeviceSnapshot take_fennick2_snapshot(const std::string& device_id, prelude::MutexLocked<Fennick2Context>& context,
                                      SnapshotTake take, MonotonicTime now) {
  // Where a dongle name is not plain ASCII, MotionBuilder shows the family's default.
  static const std::string kFallbackName = DongleConfig{}.name;
  // The row and the fallback name both have static storage, so passing them by reference is fine
  // for any lifetime. The name is built once, from a default DongleConfig, on the first call.
  return shared::snapshot::take_glove_snapshot(kSnapshotRow, kFallbackName, device_id, context, take, now);
}

void fennick2_apply_osc_haptics(prelude::MutexLocked<Fennick2Context>& context,
                                const external::product_osc::OscHapticsRequest& request) {
  // A body request carries frequency, amplitude and duration, and is queued through the function
  // that takes the mutex wrapper itself, so no lock is held here.
  if (request.kind == external::product_osc::OscHapticsRequestKind::Body) {
    fennick2_queue_body_haptics(context, request.is_left, request.frequency, request.amplitude, request.duration);
    return;
  }
  // The guard from lock() is a temporary that lives until the end of this full expression, so the
  // haptics state stays locked while the finger words are applied.
  haptics::apply_finger_haptics_words(context.lock()->runtime(request.is_left).haptics, request.fingers, request.mask);
}

}  // namespace tessaron::device::fennick2
