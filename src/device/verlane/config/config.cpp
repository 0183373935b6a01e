#include "device/verlane/config/config.hpp"

#include "app/config/find_copy.hpp"
#include "app_log/log.hpp"

namespace tessaron::device::verlane::config {
namespace {

using app::config::find_copy;

struct PersistCopy {
  DongleConfig dongle;
  std::string left_id;
  SingleSheetConfig left;
  std::string right_id;
  SingleSheetConfig right;
};

}  // namespace

SingleSheetConfig load_verlane_sheet_config(const std::string& hand_id, AppConfigStore& store) {
  auto found = store.read([&](const app::config::AppConfig& c) { return find_copy(c.verlane.sheet_configs, hand_id); });
  if (found) return *std::move(found);
  app_log::warn(kLogTarget, "Verlane config is not found | {}", hand_id);
  return SingleSheetConfig{};
}

void store_verlane_sheet_config(const std::string& hand_id, const SingleSheetConfig& config, AppConfigStore& store) {
  store.change([&](app::config::AppConfig& c) { c.verlane.sheet_configs.insert_or_assign(hand_id, config); });
}

void persist_verlane_context(const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context,
                             AppConfigStore& store) {
  const PersistCopy copy = [&] {
    auto locked = context.lock();
    return PersistCopy{locked->state.dongle_config, locked->left_runtime.hand_id, locked->state.left_config,
                       locked->right_runtime.hand_id, locked->state.right_config};
  }();
  store.change([&](app::config::AppConfig& c) { c.verlane.dongle_configs.insert_or_assign(device_id, copy.dongle); });
  store_verlane_sheet_config(copy.left_id, copy.left, store);
  store_verlane_sheet_config(copy.right_id, copy.right, store);
}

VerlaneContext load_verlane_context(const std::string& device_id, AppConfigStore& store, MonotonicTime now) {
  VerlaneContext context = new_verlane_context(device_id, now);
  auto dongle =
      store.read([&](const app::config::AppConfig& c) { return find_copy(c.verlane.dongle_configs, device_id); });
  if (!dongle) app_log::warn(kLogTarget, "Verlane dongle config is not found | {}", device_id);
  context.state.dongle_config = dongle.value_or(config_entity::v27::default_verlane_dongle_config());
  context.state.left_config = load_verlane_sheet_config(context.left_runtime.hand_id, store);
  context.state.right_config = load_verlane_sheet_config(context.right_runtime.hand_id, store);
  return context;
}

void push_verlane_persist_config(VerlaneEventQueue& events) {
  events.lock()->push_back(tick_event(VerlaneEventTag::PersistConfig));
}

}  // namespace tessaron::device::verlane::config
