#include "command/config_commands.hpp"

#include <chrono>
#include <cstdint>
#include <string>

#include "app/config/config_store.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::command {
namespace {

using config_entity::v27::AppConfig;
using config_entity::v27::ColorThemePrefs;
using config_entity::v27::LangPrefs;

// Until start-up has loaded the file the store holds the defaults, and a change would be
// replaced by the file's values: commands wait for the load, which takes milliseconds. A
// start that never gets that far (the fatal path) refuses them after this long.
constexpr std::chrono::seconds kLoadWait{10};
constexpr std::chrono::milliseconds kLoadLook{5};
constexpr std::string_view kNotLoaded = "The settings are not loaded yet; try again";

asio::awaitable<prelude::Result<void>> wait_for_loaded_config() {
  auto& store = app::config::app_config_store();
  if (store.is_open()) co_return prelude::Result<void>{};
  const auto deadline = std::chrono::steady_clock::now() + kLoadWait;
  co_await prelude::poll_until([&] { return store.is_open() || std::chrono::steady_clock::now() >= deadline; },
                               kLoadLook);
  if (!store.is_open()) co_return prelude::make_error("{}", kNotLoaded);
  co_return prelude::Result<void>{};
}

// A copy taken under the lock; the JSON text is made after it is released.
asio::awaitable<ValueOrErrorText<AppConfig>> config_get() {
  using Answer = prelude::Result<AppConfig>;
  if (auto loaded = co_await wait_for_loaded_config(); !loaded) co_return Answer(loaded.error());
  co_return Answer(app::config::app_config_store().read(
      [](const AppConfig& config) { return config_entity::v27::clone_app_config(config); }));
}

// Every setter waits for the load, then changes its field under the store's lock, which
// marks the store dirty; the save task writes the file. Values are stored as given, without
// checks, but for the bound on a text's length that reading a SettingText argument applies.
// The co_await stands alone: no temporary that needs destroying lives across it.
template <class F>
asio::awaitable<NullOrErrorText> change_config(F assign) {
  prelude::Result<void> loaded = co_await wait_for_loaded_config();
  if (loaded) app::config::app_config_store().change(assign);
  co_return loaded;
}

template <auto Field, class T>
asio::awaitable<NullOrErrorText> set_field(T value) {
  prelude::Result<void> loaded = co_await wait_for_loaded_config();
  if (loaded) app::config::app_config_store().change([&](AppConfig& config) { config.*Field = std::move(value); });
  co_return loaded;
}

// The port's 32 bits are kept as they are: -1 is stored as 4294967295.
template <auto Field>
asio::awaitable<NullOrErrorText> set_port(std::int32_t port) {
  co_return co_await change_config([port](AppConfig& config) { config.*Field = static_cast<std::uint32_t>(port); });
}

asio::awaitable<NullOrErrorText> set_is_vrc_osc_enabled(AppHandle& handle, bool is_enabled) {
  NullOrErrorText changed =
      co_await change_config([is_enabled](AppConfig& config) { config.is_vrc_osc_enabled = is_enabled; });
  if (!changed.result) co_return changed;
  // The switch takes effect at the next start; the page offers the restart.
  prelude::warn_on_error(handle.emit("restart-request-event", json::value(true)));
  co_return changed;
}

asio::awaitable<NullOrErrorText> set_vrm_name(SettingText name) {
  prelude::Result<void> loaded = co_await wait_for_loaded_config();
  if (loaded) app::config::app_config_store().change([&](AppConfig& config) { config.vrm_state.name = std::move(name.text); });
  co_return loaded;
}

asio::awaitable<NullOrErrorText> set_vrm_bone_positions(std::vector<float> positions) {
  prelude::Result<void> loaded = co_await wait_for_loaded_config();
  if (loaded) {
    app::config::app_config_store().change([&](AppConfig& config) { config.vrm_state.bone_positions = std::move(positions); });
  }
  co_return loaded;
}

asio::awaitable<NullOrErrorText> set_color_theme(ColorThemePrefs theme) {
  co_return co_await change_config([theme](AppConfig& config) { config.interface_prefs.color_theme = theme; });
}

asio::awaitable<NullOrErrorText> set_lang(LangPrefs lang) {
  co_return co_await change_config([lang](AppConfig& config) { config.interface_prefs.lang = lang; });
}

// Runs on the main thread, which does not wait: before the load it refuses. The id read
// again still counts as a change.
NullOrErrorText mark_news_as_read(std::string id) {
  auto& store = app::config::app_config_store();
  if (!store.is_open()) return prelude::Result<void>(prelude::make_error("{}", kNotLoaded));
  store.change([&](AppConfig& config) { config.news.read.insert(std::move(id)); });
  return prelude::Result<void>{};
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
