#include "device/fennick/config/config.hpp"

#include "app/config/find_copy.hpp"
#include "app_log/log.hpp"

namespace tessaron::device::fennick::config {
namespace {

using app::config::find_copy;

struct PersistCopy {
  DongleConfig dongle;
  SingleGloveConfig left;
  SingleGloveConfig right;
  std::string left_id;
  std::string right_id;
};

}  // namespace

SingleGloveConfig load_fennick_glove_config(const std::string& hand_id, AppConfigStore& store) {
  auto found = store.read([&](const app::config::AppConfig& c) { return find_copy(c.fennick.glove_configs, hand_id); });
  if (found) return *std::move(found);
  app_log::warn(kLogTarget, "Fennick config is not found | {}", hand_id);
  return SingleGloveConfig{};
}

DongleConfig load_fennick_dongle_config(const std::string& device_id, AppConfigStore& store) {
  auto found =
      store.read([&](const app::config::AppConfig& c) { return find_copy(c.fennick.dongle_configs, device_id); });
  if (found) return *std::move(found);
  app_log::warn(kLogTarget, "Fennick dongle config is not found | {}", device_id);
  return config_entity::v27::default_fennick_dongle_config();
}

void store_fennick_glove_config(const SingleGloveConfig& config, const std::string& hand_id, AppConfigStore& store) {
  store.change([&](app::config::AppConfig& c) { c.fennick.glove_configs.insert_or_assign(hand_id, config); });
}

void persist_fennick_context(const std::string& device_id, prelude::MutexLocked<FennickContext>& context,
                             AppConfigStore& store) {
  const PersistCopy copy = [&] {
    auto locked = context.lock();
    return PersistCopy{locked->state.config.dongle, locked->state.config.left, locked->state.config.right,
                       locked->left_runtime.hand_id, locked->right_runtime.hand_id};
  }();
  store.change([&](app::config::AppConfig& c) {
    DongleConfig& entry =
        c.fennick.dongle_configs.try_emplace(device_id, config_entity::v27::default_fennick_dongle_config())
            .first->second;
    entry.name = copy.dongle.name;
    entry.color = copy.dongle.color;
  });
  store_fennick_glove_config(copy.left, copy.left_id, store);
  store_fennick_glove_config(copy.right, copy.right_id, store);
}

FennickContext load_fennick_context(const std::string& device_id, const FennickFingerModelFactory& models,
                                    AppConfigStore& store, MonotonicTime now) {
  FennickContext context = new_fennick_context(device_id, now);
  context.state.config.left = load_fennick_glove_config(context.left_runtime.hand_id, store);
  context.state.config.right = load_fennick_glove_config(context.right_runtime.hand_id, store);
  context.state.config.dongle = load_fennick_dongle_config(device_id, store);
  if (models) {
    context.left_runtime.model = models(context.left_runtime.hand_id, true);
    context.right_runtime.model = models(context.right_runtime.hand_id, false);
  }
  return context;
}

void push_fennick_persist_config(FennickEventQueue& events) {
  events.lock()->push_back(tick_event(FennickEventTag::PersistConfig));
}

}  // namespace tessaron::device::fennick::config
