#pragma once
// The root record of versions 16 to 20 from version 17 on: thirteen keys with
// the old names; only the three device sections differ between versions.
#include <cstdint>
#include <string>
#include <utility>

#include "config_entity/history/shapes.hpp"

namespace tessaron::config_entity::history::early_root {

template <class FennickConfig, class VerlaneConfig, class Fennick2Config>
struct AppConfig {
  std::uint32_t motion_builder_port = 0;
  std::string motion_builder_ip;
  bool calibration_quick_mode = false;
  FennickConfig fennick;
  VerlaneConfig verlane;
  Fennick2Config fennick2;
  OrbiskConfig q3817;
  std::uint32_t virtual_motion_capture_port = 0;
  std::string virtual_motion_capture_ip;
  VrmState vrm_state;
  bool is_vmcp_enabled = false;
  InterfacePrefs interface_prefs;
  NewsConfig news;
  bool operator==(const AppConfig&) const = default;
  TESSARON_GENERIC_RECORD(AppConfig,
                          (motion_builder_port, motion_builder_ip, calibration_quick_mode, fennick,
                           verlane, fennick2, q3817, virtual_motion_capture_port,
                           virtual_motion_capture_ip, vrm_state, is_vmcp_enabled, interface_prefs, news),
                          "FennickConfig", "VerlaneConfig", "Fennick2Config")
};

// A root record of the next version: every key moved over unchanged except
// the three device sections, which the step converted.
template <class Next, class Previous, class FennickConfig, class VerlaneConfig, class Fennick2Config>
Next with_sections(Previous&& previous, FennickConfig&& fennick, VerlaneConfig&& verlane,
                   Fennick2Config&& fennick2) {
  return Next{
      .motion_builder_port = previous.motion_builder_port,
      .motion_builder_ip = std::move(previous.motion_builder_ip),
      .calibration_quick_mode = previous.calibration_quick_mode,
      .fennick = std::move(fennick),
      .verlane = std::move(verlane),
      .fennick2 = std::move(fennick2),
      .q3817 = previous.q3817,
      .virtual_motion_capture_port = previous.virtual_motion_capture_port,
      .virtual_motion_capture_ip = std::move(previous.virtual_motion_capture_ip),
      .vrm_state = std::move(previous.vrm_state),
      .is_vmcp_enabled = previous.is_vmcp_enabled,
      .interface_prefs = previous.interface_prefs,
      .news = std::move(previous.news),
  };
}

// The same, for a step that changes only the first-generation glove section.
template <class Next, class Previous, class FennickConfig>
Next with_fennick(Previous&& previous, FennickConfig&& fennick) {
  auto verlane = std::move(previous.verlane);
  auto fennick2 = std::move(previous.fennick2);
  return with_sections<Next>(std::move(previous), std::move(fennick), std::move(verlane), std::move(fennick2));
}

// The same, for a step that changes only the sheet section.
template <class Next, class Previous, class VerlaneConfig>
Next with_verlane(Previous&& previous, VerlaneConfig&& verlane) {
  auto fennick = std::move(previous.fennick);
  auto fennick2 = std::move(previous.fennick2);
  return with_sections<Next>(std::move(previous), std::move(fennick), std::move(verlane), std::move(fennick2));
}

}  // namespace tessaron::config_entity::history::early_root
