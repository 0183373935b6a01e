/*
 * Maps the update channel to and from its variant name in the key-value store, and recognises beta
 * versions by their text.
 */
#include "app/updater/updater_target.hpp"

namespace tessaron::app::updater {
namespace {
constexpr std::string_view kUpdaterTargetKey = "c";
}

AppUpdaterTarget load_updater_target(tiny_store::TinyStoreAccess& store) {
  auto stored = store.tiny_store_get(kUpdaterTargetKey);
  if (!stored || !stored->is_string()) return AppUpdaterTarget::All;
  constexpr auto values = config_entity::enum_values<AppUpdaterTarget>();
  const std::size_t index = config_entity::variant_index_of<AppUpdaterTarget>(stored->get_string());
  // The bounds check turns an index outside the table into All.
  return index < values.size() ? values[index] : AppUpdaterTarget::All;
}

prelude::Result<void> store_updater_target(tiny_store::TinyStoreAccess& store, AppUpdaterTarget target) {
  return store.tiny_store_set(kUpdaterTargetKey, boost::json::value(config_entity::variant_name(target)));
}

bool is_beta_version(std::string_view version) {
  auto dash = version.find('-');
  if (dash == std::string_view::npos) return false;
  std::string_view pre = version.substr(dash + 1);
  // "1.2.0-beta.1+7" leaves "beta.1" here; without a '+', find returns npos and the whole rest is
  // kept.
  pre = pre.substr(0, pre.find('+'));
  return pre.find("beta") != std::string_view::npos;
}

}  // namespace tessaron::app::updater
