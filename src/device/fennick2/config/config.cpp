/*
 * Copies settings from the store to a device and back. Loading returns values, so nothing refers
 * into the store afterwards. Saving takes two steps: copy_for_persist gathers everything from the
 * context, then persist_fennick2_device writes it to the store, so the caller can release the
 * context lock in between. A process-wide counter tells devices when the shared section has been
 * rewritten.
 */
#include "device/fennick2/config/config.hpp"

#include "app/config/find_copy.hpp"
#include "app_log/log.hpp"

namespace tessaron::device::fennick2::config {
namespace {

std::atomic<std::uint64_t>& generation() {
  static std::atomic<std::uint64_t> value{0};
  return value;
}

}  // namespace

SharedConfig clone_fennick2_config(AppConfigStore& store) {
  return store.read([](const app::config::AppConfig& c) { return c.fennick2.shared; });
}

SingleGloveConfig load_fennick2_hand_config(const std::string& glove_id, AppConfigStore& store) {
  std::optional<SingleGloveConfig> found = store.read(
      [&](const app::config::AppConfig& c) { return app::config::find_copy(c.fennick2.glove_configs, glove_id); });
  if (found) return *found;
  app_log::warn(kLogTarget, "Fennick2 config is not found | {}", glove_id);
  return SingleGloveConfig{};
}

void store_fennick2_hand_config(const std::string& glove_id, const SingleGloveConfig& config, AppConfigStore& store) {
  store.change([&](app::config::AppConfig& c) { c.fennick2.glove_configs.insert_or_assign(glove_id, config); });
}

Fennick2PersistCopy copy_for_persist(const Fennick2Context& context, const std::string& device_id, bool with_shared) {
  Fennick2PersistCopy copy{
      .device_id = device_id,
      .dongle = context.state.config.dongle,
      .left_id = context.left.glove_id,
      .right_id = context.right.glove_id,
      .left = context.state.config.left,
      .right = context.state.config.right,
      .shared = std::nullopt,
  };
  if (with_shared) copy.shared = context.state.config.shared;
  return copy;
}

void persist_fennick2_device(const Fennick2PersistCopy& copy, AppConfigStore& store) {
  store.change([&](app::config::AppConfig& c) {
    // An existing entry is kept and only these three fields are overwritten, so whatever else it
    // holds survives; a new device gets a default entry first. The glove entries below are
    // replaced whole.
    DongleConfig& entry = c.fennick2.dongle_configs.try_emplace(copy.device_id).first->second;
    entry.name = copy.dongle.name;
    entry.color = copy.dongle.color;
    entry.binding_set_preference = copy.dongle.binding_set_preference;
  });
  store_fennick2_hand_config(copy.left_id, copy.left, store);
  store_fennick2_hand_config(copy.right_id, copy.right, store);
  if (copy.shared) {
    store.change([&](app::config::AppConfig& c) {
      c.fennick2.shared = *copy.shared;
      // Counted in the same store change, after the section is written, so a device that sees the
      // new number and then reads the store gets this section or a later one.
      generation().fetch_add(1);
    });
  }
}

std::uint64_t shared_config_generation() { return generation().load(); }

}  // namespace tessaron::device::fennick2::config
