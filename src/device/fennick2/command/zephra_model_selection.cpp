/*
 * Runs the model-selection steps on one hand: start a recording, label poses in it, end it to have
 * it scored, then select a model or cancel. Each goes through with_model, which takes the context
 * lock, finds the hand's model state and turns its absence into an error. Ending and selecting
 * have more to do afterwards, background scoring or queuing a persist, and do it only after
 * success and with the lock released.
 */
#include "device/fennick2/command/zephra_model_selection.hpp"

#include <optional>

#include "device/fennick2/hand_estimation_model/zephra/selection_commands.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace zephra = hand_estimation_model::zephra;

// Runs `body` (model state, context) -> Result<void> on the hand's model state under the
// context lock; a hand without a model state answers an error.
template <class Body>
prelude::Result<void> with_model(Fennick2DeviceParts& device, bool is_left, Body body) {
  // The lock is held until this function returns, so it covers the whole body; a body must not
  // take it again, nor keep the references it is given.
  auto context = device.context->lock();
  Fennick2HandRuntime& hand = context->runtime(is_left);
  zephra::ZephraEstimator* model = zephra::zephra_model_state(hand.estimator.get());
  if (model == nullptr) return prelude::make_error("{} runs no hand-pose model", hand.glove_id);
  return body(*model, *context);
}

}  // namespace

prelude::Result<void> start_zephra_model_selection(Fennick2DeviceParts& device, bool is_left) {
  return with_model(device, is_left, [](zephra::ZephraEstimator& model, Fennick2Context&) -> prelude::Result<void> {
    zephra::start_zephra_model_selection(model);
    return {};
  });
}

prelude::Result<void> record_zephra_imitated_pose(Fennick2DeviceParts& device, bool is_left, std::uint32_t pose_idx) {
  return with_model(device, is_left,
                    [pose_idx](zephra::ZephraEstimator& model, Fennick2Context&) -> prelude::Result<void> {
                      zephra::record_zephra_imitated_pose(model, pose_idx);
                      return {};
                    });
}

prelude::Result<void> end_zephra_model_selection(Fennick2DeviceParts& device, bool is_left) {
  // Declared out here so that the selection outlives the lock: the body fills it, and the scoring
  // is spawned once the lock is free.
  std::optional<zephra::PendingZephraSelection> pending;
  auto taken = with_model(device, is_left,
                          [&](zephra::ZephraEstimator& model, Fennick2Context& context) -> prelude::Result<void> {
                            auto selection = zephra::end_zephra_model_selection(
                                model, context.glove(is_left).calibration_result);
                            if (!selection.ok()) return selection.error();
                            pending.emplace(std::move(selection).value());
                            return {};
                          });
  // An error means pending was never filled, so this return is what makes the dereference below
  // valid.
  if (!taken.ok()) return taken;
  zephra::spawn_zephra_model_selection(std::move(*pending));
  return {};
}

prelude::Result<void> select_zephra_model(Fennick2DeviceParts& device, bool is_left, std::uint32_t model_idx) {
  auto selected = with_model(device, is_left, [&](zephra::ZephraEstimator& model, Fennick2Context& context) {
    return zephra::select_zephra_model(model, context.glove(is_left).hand.zephra_model_idx, model_idx);
  });
  if (!selected.ok()) return selected;
  // A refused model has returned above, so no persist is queued for it.
  push_fennick2_event(*device.events, tick_event(Fennick2EventTag::PersistConfig));
  return {};
}

prelude::Result<void> cancel_selecting_zephra_model(Fennick2DeviceParts& device, bool is_left) {
  return with_model(device, is_left, [](zephra::ZephraEstimator& model, Fennick2Context&) -> prelude::Result<void> {
    zephra::cancel_selecting_zephra_model(model);
    return {};
  });
}

}  // namespace tessaron::device::fennick2::command
