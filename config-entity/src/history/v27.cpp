// The last step: sheets get their splay amount, and the module dead zone its
// lower bound once more (a file of version 25 or older passes it twice).
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v27 {
namespace {

// The dongle entries got their v27 form in version 26 and move whole. Each sheet is rebuilt with a
// splay amount of 0.
v27::VerlaneConfig convert_verlane(v26::VerlaneConfig&& old) {
  return {
      .dongle_configs = std::move(old.dongle_configs),
      .sheet_configs = convert_entries(std::move(old.sheet_configs),
                                       [](SingleSheetConfig&& sheet) {
                                         return v27::SingleSheetConfig{
                                             .calibration_result = sheet.calibration_result,
                                             .controller = sheet.controller,
                                             .vrc = sheet.vrc,
                                             .splay_amount = 0.0f,
                                         };
                                       }),
  };
}

// A file saved as version 26 never went through convert_v25_to_v26, so its dead zones meet the
// bound here for the first time. The gloves are edited in place and the section is then passed on
// by move.
v27::Fennick2Config convert_fennick2(v26::Fennick2Config&& old) {
  for (auto& [id, glove] : old.glove_configs) bound_quorix_deadzone(glove.controller.quorix.joystick);
  return std::move(old);
}

}  // namespace
}  // namespace to_v27

v27::AppConfig convert_v26_to_v27(v26::AppConfig&& old) {
  using namespace to_v27;
  v27::VerlaneConfig verlane = convert_verlane(std::move(old.verlane));
  v27::Fennick2Config fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_sections<v27::AppConfig>(std::move(old), std::move(verlane), std::move(fennick2));
}

// Uses the current version constant where the older loaders have a plain number. Once a version 28
// exists this line needs the number 27, or the step would answer for the wrong version.
prelude::Result<v27::AppConfig> load_v27(std::uint32_t version, std::string_view text) {
  return load_version<v27::AppConfig>(v27::CONFIG_VERSION, version, text, load_v26, convert_v26_to_v27);
}

}  // namespace tessaron::config_entity::history
