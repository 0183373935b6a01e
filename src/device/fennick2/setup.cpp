/*
 * Builds a ready device from the stored configuration: it fills a fresh context while nothing else
 * can reach it, then moves it behind a mutex and hands it to the device parts. Each hand's
 * configuration is loaded before its estimator is made, because the model index comes from it.
 * Missing dongle entries fall back to defaults, and a queued persist event writes the result back.
 */
#include "device/fennick2/setup.hpp"

#include "app_log/log.hpp"
#include "device/fennick2/config/config.hpp"

namespace tessaron::device::fennick2 {

std::uint32_t effective_zephra_model_idx(std::uint32_t stored, const std::string& glove_id) {
  // Valid indices are 0 to 17: 17 is returned unchanged, while 18 gives 0.
  if (stored < kZephraModelCount) return stored;
  app_log::warn(config::kLogTarget, "Model {} is not found, using model 0 | {}", stored, glove_id);
  return 0;
}

Fennick2DeviceParts set_up_fennick2_device(const std::string& device_id, const HandPoseEstimatorFactory& estimators,
                                           app::config::AppConfigStore& store) {
  Fennick2Context context = new_fennick2_context(device_id);
  context.state.config.shared = config::clone_fennick2_config(store);
  // The entry is copied out inside the callback, so no iterator or reference into the store is
  // used after the read ends.
  std::optional<DongleConfig> stored_dongle = store.read([&](const app::config::AppConfig& c) {
    auto it = c.fennick2.dongle_configs.find(device_id);
    return it == c.fennick2.dongle_configs.end() ? std::nullopt : std::optional<DongleConfig>(it->second);
  });
  if (!stored_dongle) app_log::warn(config::kLogTarget, "Fennick2 dongle config is not found | {}", device_id);
  context.state.config.dongle = stored_dongle.value_or(DongleConfig{});
  for (bool is_left : {true, false}) {
    Fennick2HandRuntime& runtime = context.runtime(is_left);
    SingleGloveConfig& glove = context.glove(is_left);
    glove = config::load_fennick2_hand_config(runtime.glove_id, store);
    // An empty factory is allowed; the hand's configuration is loaded but no estimator is set.
    if (estimators) {
      runtime.estimator =
          estimators(runtime.glove_id, is_left, effective_zephra_model_idx(glove.hand.zephra_model_idx, runtime.glove_id));
    }
  }
  // The context is moved from here on, so any further setup of it belongs above this statement.
  Fennick2DeviceParts parts =
      new_fennick2_device_parts(device_id, std::make_shared<prelude::MutexLocked<Fennick2Context>>(std::move(context)));
  push_fennick2_event(*parts.events, tick_event(Fennick2EventTag::PersistConfig));
  return parts;
}

}  // namespace tessaron::device::fennick2
