#pragma once
// Record shapes that older configuration versions share with each other or
// with the current schema. A version names a shape here (or a current one)
// with `using`; only the records that changed are declared per version.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "config_entity/v27/app_config.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::history {

// Unchanged from version 20 to the current schema.
using v27::ColorThemePrefs;
using v27::ControllerBindingSetId;
using v27::ControllerBindingSetPreference;
using v27::DeviceColor;
using v27::ExternalService;
using v27::ExternalServiceConfig;
using v27::FennickConfig;
using v27::GloveSize;
using v27::InterfacePrefs;
using v27::LangPrefs;
using v27::NewsConfig;
using v27::OrbiskConfig;
using v27::TriggerConfig;
using v27::TutorialPhase;
using v27::VRChatConfig;
using v27::VrmState;

using InputBinding = v27::InputBinding<v27::fennick2::ControllerAction>;

namespace fennick2 {
using v27::fennick2::CalibrationResult;
using v27::fennick2::ControllerAction;
using v27::fennick2::ControllerConfig;
using v27::fennick2::FingerInputConfig;
using v27::fennick2::HapticsConfig;
using v27::fennick2::JoystickConfig;
}  // namespace fennick2

namespace verlane {

// A sheet-sensor dongle up to version 25: no vibration or calibration switches.
struct DongleConfig {
  std::string name;
  DeviceColor color{};
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color)

using v27::verlane::CalibrationResult;
using v27::verlane::ControllerConfig;

// One hand's sheet from version 17 to 26: no splay amount; its controller
// grew in version 18.
template <class ControllerConfig>
struct SingleSheetConfig {
  CalibrationResult calibration_result;
  ControllerConfig controller;
  VRChatConfig vrc;
  bool operator==(const SingleSheetConfig&) const = default;
  TESSARON_GENERIC_RECORD(SingleSheetConfig, (calibration_result, controller, vrc), "ControllerConfig")
};

}  // namespace verlane

using SingleSheetConfig = verlane::SingleSheetConfig<verlane::ControllerConfig>;

// The sheet section; its dongle entry grew in version 26, its sheet entry
// in versions 17 and 18.
template <class DongleConfig, class SingleSheetConfig = history::SingleSheetConfig>
struct VerlaneConfig {
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, SingleSheetConfig> sheet_configs;
  bool operator==(const VerlaneConfig&) const = default;
  TESSARON_GENERIC_RECORD(VerlaneConfig, (dongle_configs, sheet_configs), "DongleConfig",
                          "SingleSheetConfig")
};

// The root record of versions 21 to 26: the current fourteen keys, only the
// sheet and second-generation glove sections differ between them.
template <class VerlaneConfig, class Fennick2Config>
struct AppConfig {
  FennickConfig fennick;
  VerlaneConfig verlane;
  Fennick2Config fennick2;
  OrbiskConfig orbisk;
  std::uint32_t vmc_port = 0;
  std::string vmc_ip;
  VrmState vrm_state;
  bool is_vmc_enabled = false;
  std::uint32_t motionbuilder_port = 0;
  std::string motionbuilder_ip;
  bool is_motionbuilder_enabled = false;
  bool is_vrc_osc_enabled = false;
  InterfacePrefs interface_prefs;
  NewsConfig news;
  bool operator==(const AppConfig&) const = default;
  TESSARON_GENERIC_RECORD(AppConfig,
                          (fennick, verlane, fennick2, orbisk, vmc_port, vmc_ip, vrm_state,
                           is_vmc_enabled, motionbuilder_port, motionbuilder_ip,
                           is_motionbuilder_enabled, is_vrc_osc_enabled, interface_prefs, news),
                          "VerlaneConfig", "Fennick2Config")
};

// A root record of the next version: every key moved over unchanged except the
// two sections that the step converted.
template <class Next, class Previous, class VerlaneConfig, class Fennick2Config>
Next with_sections(Previous&& previous, VerlaneConfig&& verlane, Fennick2Config&& fennick2) {
  return Next{
      .fennick = std::move(previous.fennick),
      .verlane = std::move(verlane),
      .fennick2 = std::move(fennick2),
      .orbisk = previous.orbisk,
      .vmc_port = previous.vmc_port,
      .vmc_ip = std::move(previous.vmc_ip),
      .vrm_state = std::move(previous.vrm_state),
      .is_vmc_enabled = previous.is_vmc_enabled,
      .motionbuilder_port = previous.motionbuilder_port,
      .motionbuilder_ip = std::move(previous.motionbuilder_ip),
      .is_motionbuilder_enabled = previous.is_motionbuilder_enabled,
      .is_vrc_osc_enabled = previous.is_vrc_osc_enabled,
      .interface_prefs = previous.interface_prefs,
      .news = std::move(previous.news),
  };
}

// The same, for a step that changes only the second-generation glove section.
template <class Next, class Previous, class Fennick2Config>
Next with_fennick2(Previous&& previous, Fennick2Config&& fennick2) {
  auto verlane = std::move(previous.verlane);
  return with_sections<Next>(std::move(previous), std::move(verlane), std::move(fennick2));
}

// A map with every entry converted under the same key.
template <class Value, class Convert>
auto convert_entries(Map<std::string, Value>&& from, Convert&& convert) {
  Map<std::string, std::invoke_result_t<Convert&, Value&&>> out;
  for (auto& [id, value] : from) out.emplace(id, convert(std::move(value)));
  return out;
}

// A map keyed by an enumeration whose variants were added to or reordered:
// every entry under the variant of the same name.
template <PlainEnum Key, PlainEnum From, class Value>
Map<Key, Value> rekey_by_name(Map<From, Value>&& from) {
  static_assert(std::ranges::all_of(variant_names<From>(),
                                    [](std::string_view name) {
                                      return variant_index_of<Key>(name) < variant_names<Key>().size();
                                    }),
                "every old variant has a namesake");
  Map<Key, Value> out;
  for (auto& [key, value] : from) out.emplace(*same_named_variant<Key>(key), std::move(value));
  return out;
}

// From version 26 on the second-generation glove's module joystick has a dead
// zone of at least one tenth; the first-generation glove's keep theirs.
inline void bound_quorix_deadzone(fennick2::JoystickConfig& joystick) {
  joystick.deadzone = std::max(joystick.deadzone, 0.1f);
}

}  // namespace tessaron::config_entity::history
