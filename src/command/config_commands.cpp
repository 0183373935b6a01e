#include "command/config_commands.hpp"

#include <cstdint>
#include <string>

#include "app/config/config_store.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::command {
namespace {

using config_entity::v27::AppConfig;
using config_entity::v27::ColorThemePrefs;
using config_entity::v27::LangPrefs;

// A copy taken under the lock; the JSON text is made after it is released.
asio::awaitable<AppConfig> config_get() {
  co_return app::config::app_config_store().read(
      [](const AppConfig& config) { return config_entity::v27::clone_app_config(config); });
}

// Every setter changes its field under the store's lock, which marks the store dirty;
// the save task writes the file. Values are stored as given, without checks, but for the
// bound on a text's length that reading a SettingText argument applies.
template <class F>
void change_config(F&& assign) {
  app::config::app_config_store().change(std::forward<F>(assign));
}

template <auto Field, class T>
asio::awaitable<void> set_field(T value) {
  change_config([&](AppConfig& config) { config.*Field = std::move(value); });
  co_return;
}

// The port's 32 bits are kept as they are: -1 is stored as 4294967295.
template <auto Field>
asio::awaitable<void> set_port(std::int32_t port) {
  change_config([&](AppConfig& config) { config.*Field = static_cast<std::uint32_t>(port); });
  co_return;
}

asio::awaitable<void> set_is_vrc_osc_enabled(AppHandle& handle, bool is_enabled) {
  change_config([&](AppConfig& config) { config.is_vrc_osc_enabled = is_enabled; });
  // The switch takes effect at the next start; the page offers the restart.
  prelude::warn_on_error(handle.emit("restart-request-event", json::value(true)));
  co_return;
}

asio::awaitable<void> set_vrm_name(SettingText name) {
  change_config([&](AppConfig& config) { config.vrm_state.name = std::move(name.text); });
  co_return;
}

asio::awaitable<void> set_vrm_bone_positions(std::vector<float> positions) {
  change_config([&](AppConfig& config) { config.vrm_state.bone_positions = std::move(positions); });
  co_return;
}

asio::awaitable<void> set_color_theme(ColorThemePrefs theme) {
  change_config([&](AppConfig& config) { config.interface_prefs.color_theme = theme; });
  co_return;
}

asio::awaitable<void> set_lang(LangPrefs lang) {
  change_config([&](AppConfig& config) { config.interface_prefs.lang = lang; });
  co_return;
}

// Runs on the main thread. The id read again still counts as a change.
void mark_news_as_read(std::string id) {
  change_config([&](AppConfig& config) { config.news.read.insert(std::move(id)); });
}

}  // namespace

std::vector<Binding> config_command_bindings() {
  return {
      bind_async("config_get", &config_get),
      bind_async("config_set_motionbuilder_port", &set_port<&AppConfig::motionbuilder_port>),
      bind_async("config_set_motionbuilder_ip", &set_field<&AppConfig::motionbuilder_ip, SettingText>),
      bind_async("config_set_is_motionbuilder_enabled", &set_field<&AppConfig::is_motionbuilder_enabled, bool>),
      bind_async("config_set_vmc_port", &set_port<&AppConfig::vmc_port>),
      bind_async("config_set_vmc_ip", &set_field<&AppConfig::vmc_ip, SettingText>),
      bind_async("config_set_is_vmc_enabled", &set_field<&AppConfig::is_vmc_enabled, bool>),
      bind_async("config_set_is_vrc_osc_enabled", &set_is_vrc_osc_enabled),
      bind_async("config_set_vrm_name", &set_vrm_name),
      bind_async("config_set_vrm_bone_positions", &set_vrm_bone_positions),
      bind_async("config_set_color_theme", &set_color_theme),
      bind_async("config_set_lang", &set_lang),
      bind_sync("mark_news_as_read", &mark_news_as_read),
  };
}

}  // namespace tessaron::command
