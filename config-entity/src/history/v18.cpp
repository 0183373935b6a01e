// Version 18: every sheet's controller gets the thumb sensor's trackpad on,
// pressed from 0.95, beside its old gesture threshold.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v18 {
namespace {

// Calibration, the gesture threshold and vrc are kept from the old sheet; the two trackpad
// settings are new, so every converted sheet gets the same values.
SingleSheetConfig convert_sheet(v17::SingleSheetConfig&& sheet) {
  return {
      .calibration_result = sheet.calibration_result,
      .controller = {.is_thumb_sensor_trackpad_enabled = true,
                     .trackpad_press_threshold = 0.95f,
                     .gesture_threshold = sheet.controller.gesture_threshold},
      .vrc = sheet.vrc,
  };
}

}  // namespace
}  // namespace to_v18

// The verlane section is taken out and rebuilt before `old` is handed on as a whole; moving `old`
// first would leave nothing dependable to convert. The dongles pass through unchanged, only the
// sheets are converted.
v18::AppConfig convert_v17_to_v18(v17::AppConfig&& old) {
  using namespace to_v18;
  v18::VerlaneConfig verlane{.dongle_configs = std::move(old.verlane.dongle_configs),
                             .sheet_configs = convert_entries(std::move(old.verlane.sheet_configs), convert_sheet)};
  return early_root::with_verlane<v18::AppConfig>(std::move(old), std::move(verlane));
}

// A version 16 file is parsed by load_v16, raised to 17 inside load_v17 and only then converted
// here.
prelude::Result<v18::AppConfig> load_v18(std::uint32_t version, std::string_view text) {
  return load_version<v18::AppConfig>(18, version, text, load_v17, convert_v17_to_v18);
}

}  // namespace tessaron::config_entity::history
