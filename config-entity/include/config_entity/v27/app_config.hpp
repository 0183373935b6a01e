#pragma once
// The root of the current configuration schema and the small records that
// hang directly from it.
#include <cstdint>
#include <string>

#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/v27/fennick_config.hpp"
#include "config_entity/v27/verlane_config.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

inline constexpr std::uint32_t CONFIG_VERSION = 27;

enum class ColorThemePrefs : std::uint8_t { System, Light, Dark };
TESSARON_ENUM(ColorThemePrefs, System, Light, Dark)

enum class LangPrefs : std::uint8_t { System, EnUS, JaJP };
TESSARON_ENUM(LangPrefs, System, EnUS, JaJP)

struct InterfacePrefs {
  ColorThemePrefs color_theme = ColorThemePrefs::System;
  LangPrefs lang = LangPrefs::System;
  bool operator==(const InterfacePrefs&) const = default;
};
TESSARON_RECORD(InterfacePrefs, color_theme, lang)

struct NewsConfig {
  Set<std::string> read;  // identifiers of the news items marked read
  bool operator==(const NewsConfig&) const = default;
};
TESSARON_RECORD(NewsConfig, read)

// Local positions (x, y, z) of the 16 hand bones the VMC output sends:
// index, middle, ring and little finger (proximal, intermediate, distal),
// the thumb's three bones, then the hand.
List<float> default_bone_positions();

struct VrmState {
  std::string name;
  List<float> bone_positions = default_bone_positions();
  bool operator==(const VrmState&) const = default;
};
TESSARON_RECORD(VrmState, name, bone_positions)

struct OrbiskConfig {
  bool is_enabled = false;
  bool operator==(const OrbiskConfig&) const = default;
};
TESSARON_RECORD(OrbiskConfig, is_enabled)

struct AppConfig {
  FennickConfig fennick;
  VerlaneConfig verlane;
  Fennick2Config fennick2;
  OrbiskConfig orbisk;
  std::uint32_t vmc_port = 39540;
  std::string vmc_ip = "127.0.0.1";
  VrmState vrm_state;
  bool is_vmc_enabled = false;
  std::uint32_t motionbuilder_port = 25795;
  std::string motionbuilder_ip = "127.0.0.1";
  bool is_motionbuilder_enabled = false;
  bool is_vrc_osc_enabled = false;
  InterfacePrefs interface_prefs;
  NewsConfig news;
  bool operator==(const AppConfig&) const = default;
};
TESSARON_RECORD(AppConfig, fennick, verlane, fennick2, orbisk, vmc_port, vmc_ip, vrm_state,
                is_vmc_enabled, motionbuilder_port, motionbuilder_ip, is_motionbuilder_enabled,
                is_vrc_osc_enabled, interface_prefs, news)

// A new configuration: no devices, outputs off, addresses on this machine.
AppConfig default_app_config();

}  // namespace tessaron::config_entity::v27
