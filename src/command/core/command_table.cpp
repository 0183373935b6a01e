#include "command/core/command_table.hpp"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace tessaron::command {
namespace {

using enum CallKind;
using enum CommandModule;

// One row as written: parameters as "name: type" separated by ", " ("handle"
// stands alone), the result type ("" for none).
struct Row {
  std::string_view name;
  CallKind call;
  CommandModule module;
  std::string_view params;
  std::string_view result;
  bool fallible = false;
  bool logs_entry = true;
};

constexpr bool kFallible = true;
constexpr bool kNoEntryLine = false;

constexpr std::array kRows = std::to_array<Row>({
    {"config_get", Async, App, "", "AppConfig"},
    {"config_set_motionbuilder_port", Async, App, "port: i32", ""},
    {"config_set_motionbuilder_ip", Async, App, "ip: String", ""},
    {"config_set_is_motionbuilder_enabled", Async, App, "is_enabled: bool", ""},
    {"config_set_vmc_port", Async, App, "port: i32", ""},
    {"config_set_vmc_ip", Async, App, "ip: String", ""},
    {"config_set_is_vmc_enabled", Async, App, "is_enabled: bool", ""},
    {"config_set_is_vrc_osc_enabled", Async, App, "handle, is_enabled: bool", ""},
    {"config_set_vrm_name", Async, App, "name: String", ""},
    {"config_set_vrm_bone_positions", Async, App, "positions: list f32", ""},
    {"config_set_color_theme", Async, App, "theme: ColorThemePrefs", ""},
    {"config_set_lang", Async, App, "lang: LangPrefs", ""},
    {"notification_close", Async, App, "id: String", ""},
    {"log_info", Async, App, "body: String", "", false, kNoEntryLine},
    {"log_warn", Async, App, "body: String", "", false, kNoEntryLine},
    {"log_error", Async, App, "body: String", "", false, kNoEntryLine},
    {"notify_webview_activated", Async, App, "handle", ""},
    {"is_app_initialization_required", Async, App, "handle", "bool"},
    {"initialize_finished", Async, App, "handle", ""},
    {"confirm_config_downgrade", Async, App, "", ""},
    {"restart", Async, App, "handle", ""},
    {"quit", Async, App, "handle", ""},
    {"should_update_usb_driver", Async, App, "handle", "bool"},
    {"install_usb_driver", Async, App, "handle", "", kFallible},
    {"is_steamvr_running", Async, App, "", "bool", false, kNoEntryLine},
    {"is_openvr_driver_active", Async, App, "", "bool", false, kNoEntryLine},
    {"install_openvr_driver", Async, App, "", "", kFallible},
    {"uninstall_openvr_driver", Async, App, "", "", kFallible},
    {"is_openvr_driver_installed", Async, App, "", "bool", kFallible, kNoEntryLine},
    {"get_vr_trackers", Async, App, "", "list VrTracker"},
    {"open_log_folder", Async, App, "", ""},
    {"open_log_folder_in_fatal_mode", Async, App, "", ""},
    {"open_link", Async, App, "link: String", ""},
    {"is_debug_build", Sync, App, "", "bool"},
    {"check_for_updates", Async, App, "handle", "CheckForUpdatesResult", kFallible},
    {"run_updater", Async, App, "handle", "", kFallible},
    {"get_updater_target", Sync, App, "handle", "AppUpdaterTarget"},
    {"set_updater_target", Sync, App, "handle, target: AppUpdaterTarget", ""},
    {"mark_news_as_read", Sync, App, "id: String", ""},
    {"is_beta", Sync, App, "handle", "bool"},
    {"confirm_beta", Sync, App, "handle", ""},

    {"device_initialize_firmware_installer", Async, Device, "", ""},
    {"device_install_firmware", Async, Device, "target: FirmwareInstallerTarget", "", kFallible},
    {"device_get_firmware_installer_state", Async, Device, "", "FirmwareInstallerState", false, kNoEntryLine},
    {"device_set_main_handheld_controller", Async, Device, "id: optional String", ""},
    {"device_is_main_handheld_controller", Async, Device, "id: String", "bool", false, kNoEntryLine},
    {"device_select_device_id", Async, Device, "id: String", "", false, kNoEntryLine},  // logs the id as plain text
    {"device_deselect_device", Async, Device, "", ""},

    {"fennick_request_pairing", Async, Fennick, "id: String", ""},
    {"fennick_set_name", Async, Fennick, "id: String, name: String", ""},
    {"fennick_set_color", Async, Fennick, "id: String, color: DeviceColor", ""},
    {"fennick_set_channel", Async, Fennick, "id: String, channel: u8", ""},
    {"fennick_set_quorix_state", Async, Fennick, "id: String, is_left: bool, is_enabled: bool", ""},
    {"fennick_set_sleep_manager_state", Async, Fennick, "id: String, is_left: bool, sleep_dur: u8", ""},
    {"fennick_disable_controller", Async, Fennick, "id: String", ""},
    {"fennick_enable_controller", Async, Fennick, "id: String", ""},
    {"fennick_calibrate", Async, Fennick, "id: String, phase: fennick::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
    {"fennick_set_wrist_calibration_state", Async, Fennick, "id: String, phase: WristCalibrationPhase", ""},
    {"fennick_wrist_calibrate", Async, Fennick, "id: String", ""},
    {"fennick_calibrate_joystick", Async, Fennick, "id: String, phase: fennick::JoystickCalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
    {"fennick_set_finger_haptics", Async, Fennick, "id: String, is_left: bool, finger: Finger, is_on: bool", ""},
    {"fennick_set_body_haptics", Async, Fennick, "id: String, is_left: bool, frequency: f32, amplitude: f32, duration: f32", ""},
    {"fennick_set_is_haptics_enabled", Async, Fennick, "id: String, is_left: bool, is_enabled: bool", ""},
    {"fennick_set_joystick_deadzone", Async, Fennick, "id: String, is_left: bool, deadzone: f32", ""},
    {"fennick_set_controller_input_enabled", Async, Fennick, "id: String, is_left: bool, action: fennick::ControllerAction, is_enabled: bool", ""},
    {"fennick_switch_builtin_controller", Async, Fennick, "id: String, is_left: bool", ""},
    {"fennick_set_trigger_threshold", Async, Fennick, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick_set_trigger_weight", Async, Fennick, "id: String, is_left: bool, weight: f32", ""},
    {"fennick_set_gesture_threshold", Async, Fennick, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick_set_grip_threshold", Async, Fennick, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick_set_grip_weight", Async, Fennick, "id: String, is_left: bool, weight: f32", ""},
    {"fennick_set_trackpad_threshold", Async, Fennick, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick_set_vrc_hand_pose_threshold", Async, Fennick, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},
    {"fennick_set_button_binding", Async, Fennick, "id: String, is_left: bool, action: fennick::ControllerAction, input_methods: list BuiltinControllerInputMethod", ""},
    {"fennick_set_button_binding_quorix", Async, Fennick, "id: String, is_left: bool, action: fennick::ControllerAction, input_methods: list QuorixInputMethod", ""},
    {"fennick_reset_button_binding", Async, Fennick, "id: String, is_quorix: bool, is_left: bool", ""},
    {"fennick_start_pairing_vr_tracker", Async, Fennick, "id: String, is_left: bool", "optional bool"},
    {"fennick_end_pairing_vr_tracker", Async, Fennick, "id: String", ""},
    {"fennick_pair_vr_tracker", Async, Fennick, "id: String, is_left: bool, tracker_id: String", ""},
    {"fennick_unpair_vr_tracker", Async, Fennick, "id: String, is_left: bool", ""},
    {"fennick_get_paired_trackers", Async, Fennick, "id: String", ""},
    {"fennick_controller_position_adjustment_reset", Async, Fennick, "id: String, is_left: bool", ""},
    {"fennick_controller_position_adjustment_manual", Async, Fennick, "id: String, is_left: bool, start: bool", ""},
    {"fennick_controller_position_adjustment_manual_cancel", Async, Fennick, "id: String, is_left: bool", ""},
    {"fennick_controller_position_adjustment_detail", Async, Fennick, "id: String, is_left: bool, x: f32, y: f32, z: f32", ""},

    {"verlane_request_pairing", Async, Verlane, "id: String", ""},
    {"verlane_set_name", Async, Verlane, "id: String, name: String", ""},
    {"verlane_set_color", Async, Verlane, "id: String, color: DeviceColor", ""},
    {"verlane_set_channel", Async, Verlane, "id: String, channel: u8", ""},
    {"verlane_set_sleep_manager_state", Async, Verlane, "id: String, is_left: bool, sleep_dur: u8", ""},
    {"verlane_calibrate", Async, Verlane, "id: String, phase: verlane::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
    {"verlane_switch_thumb_sensor_trackpad", Async, Verlane, "id: String, is_left: bool, is_enabled: bool", ""},
    {"verlane_set_trackpad_press_threshold", Async, Verlane, "id: String, is_left: bool, threshold: f32", ""},
    {"verlane_set_gesture_threshold", Async, Verlane, "id: String, is_left: bool, threshold: f32", ""},
    {"verlane_set_vrc_hand_pose_threshold", Async, Verlane, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},

    {"fennick2_request_tutorial_on_next_launch", Async, Fennick2, "id: String, phase: optional TutorialPhase", ""},
    {"fennick2_get_tutorial_phase", Async, Fennick2, "id: String", "optional optional TutorialPhase"},
    {"fennick2_request_pairing", Async, Fennick2, "id: String", ""},
    {"fennick2_set_name", Async, Fennick2, "id: String, name: String", ""},
    {"fennick2_set_color", Async, Fennick2, "id: String, color: DeviceColor", ""},
    {"fennick2_set_channel", Async, Fennick2, "id: String, channel: u8", ""},
    {"fennick2_set_quorix_state", Async, Fennick2, "id: String, is_left: bool, is_enabled: bool", ""},
    {"fennick2_set_sleep_manager_state", Async, Fennick2, "id: String, is_left: bool, sleep_dur: u8", ""},
    {"fennick2_disable_controller", Async, Fennick2, "id: String", ""},
    {"fennick2_enable_controller", Async, Fennick2, "id: String", ""},
    {"fennick2_calibrate", Async, Fennick2, "id: String, phase: fennick2::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
    {"fennick2_switch_quick_calibration", Async, Fennick2, "id: String, is_enabled: bool", ""},
    {"fennick2_set_wrist_calibration_state", Async, Fennick2, "id: String, phase: WristCalibrationPhase", ""},
    {"fennick2_wrist_calibrate", Async, Fennick2, "id: String", ""},
    {"fennick2_calibrate_joystick", Async, Fennick2, "id: String, phase: fennick2::JoystickCalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
    {"fennick2_calibrate_trigger", Async, Fennick2, "id: String, is_left: bool, instruction: TriggerCalibrationInstruction", ""},
    {"fennick2_set_finger_haptics", Async, Fennick2, "id: String, is_left: bool, finger: Finger, is_on: bool", ""},
    {"fennick2_set_body_haptics", Async, Fennick2, "id: String, is_left: bool, frequency: f32, amplitude: f32, duration: f32", ""},
    {"fennick2_switch_haptics", Async, Fennick2, "id: String, is_left: bool, is_enabled: bool", ""},
    {"fennick2_switch_haptics_temporary", Async, Fennick2, "id: String, is_enabled: bool", ""},
    {"fennick2_set_joystick_deadzone", Async, Fennick2, "id: String, is_left: bool, deadzone: f32", ""},
    {"fennick2_set_trigger_threshold", Async, Fennick2, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick2_set_trigger_weight", Async, Fennick2, "id: String, is_left: bool, weight: f32", ""},
    {"fennick2_set_gesture_threshold", Async, Fennick2, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick2_set_grip_threshold", Async, Fennick2, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick2_set_grip_weight", Async, Fennick2, "id: String, is_left: bool, weight: f32", ""},
    {"fennick2_set_trackpad_threshold", Async, Fennick2, "id: String, is_left: bool, threshold: f32", ""},
    {"fennick2_set_vrc_hand_pose_threshold", Async, Fennick2, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},
    {"fennick2_set_splay_gain", Async, Fennick2, "id: String, is_left: bool, value: f32", ""},
    {"fennick2_set_finger_offset", Async, Fennick2, "id: String, is_left: bool, finger: u8, is_bend: bool, offset: f32", ""},
    {"fennick2_reset_finger_offsets", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_set_glove_size", Async, Fennick2, "id: String, is_left: bool, size: GloveSize", ""},
    {"fennick2_start_zephra_model_selection", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_end_zephra_model_selection", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_record_zephra_imitated_pose", Async, Fennick2, "id: String, is_left: bool, pose_idx: u32", ""},
    {"fennick2_select_zephra_model", Async, Fennick2, "id: String, is_left: bool, pose_idx: u32", ""},
    {"fennick2_cancel_selecting_zephra_model", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_start_pairing_vr_tracker", Async, Fennick2, "id: String, is_left: bool", "optional bool"},
    {"fennick2_end_pairing_vr_tracker", Async, Fennick2, "id: String", ""},
    {"fennick2_pair_vr_tracker", Async, Fennick2, "id: String, is_left: bool, tracker_id: String", ""},
    {"fennick2_unpair_vr_tracker", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_get_paired_trackers", Async, Fennick2, "id: String", ""},
    {"fennick2_controller_position_adjustment_reset", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_controller_position_adjustment_manual", Async, Fennick2, "id: String, is_left: bool, start: bool", ""},
    {"fennick2_controller_position_adjustment_manual_cancel", Async, Fennick2, "id: String, is_left: bool", ""},
    {"fennick2_controller_position_adjustment_detail", Async, Fennick2, "id: String, is_left: bool, x: f32, y: f32, z: f32", ""},
    {"fennick2_get_current_binding_set", Async, Fennick2, "id: String", "optional optional ControllerBindingSet"},
    {"fennick2_get_binding_set", Async, Fennick2, "id: String, binding_set_id: ControllerBindingSetId", "optional optional ControllerBindingSet"},
    {"fennick2_assign_action", Async, Fennick2, "id: String, is_left: bool, binding_set_id: ControllerBindingSetId, input_method: Quorix2InputMethod, action: fennick2::ControllerAction", ""},
    {"fennick2_switch_input", Async, Fennick2, "id: String, is_left: bool, binding_set_id: ControllerBindingSetId, input_method: Quorix2InputMethod, is_enabled: bool", ""},
    {"fennick2_reset_controller_binding_set", Async, Fennick2, "id: String, binding_set_id: ControllerBindingSetId", ""},
    {"fennick2_remove_controller_binding_set", Async, Fennick2, "id: String, binding_set_id: ControllerBindingSetId", ""},
    {"fennick2_add_controller_binding_set", Async, Fennick2, "id: String, name: String", "optional bool"},
    {"fennick2_duplicate_controller_binding_set", Async, Fennick2, "id: String, binding_set_id: ControllerBindingSetId", "optional optional ControllerBindingSetId"},
    {"fennick2_rename_controller_binding_set", Async, Fennick2, "id: String, name: String, binding_set_id: ControllerBindingSetId", "optional bool"},
    {"fennick2_add_external_service", Async, Fennick2, "id: String, process: String", "optional bool"},
    {"fennick2_remove_external_service", Async, Fennick2, "id: String, process: String", ""},
    {"fennick2_reorder_external_service", Async, Fennick2, "id: String, service: ExternalService, up: bool", ""},
    {"fennick2_assign_controller_binding_set_to_external_service", Async, Fennick2, "id: String, service: ExternalService, binding_set_id: ControllerBindingSetId", ""},

    {"orbisk_request_pairing", Async, Orbisk, "", "optional bool"},
});

static_assert(kRows.size() == 155);

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<Param> parse_params(std::string_view text) {
  std::vector<Param> params;
  while (!text.empty()) {
    auto comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    Param param;
    if (item == "handle") {
      param.name = item;
      param.is_handle = true;
    } else {
      auto colon = item.find(':');
      if (colon == std::string_view::npos) throw std::invalid_argument("parameter without type");
      param.name = trim(item.substr(0, colon));
      param.key = camel_case_key(param.name);
      param.type = parse_type(trim(item.substr(colon + 1)));
    }
    params.push_back(std::move(param));
  }
  return params;
}

CommandSpec parse_row(const Row& row) {
  CommandSpec spec;
  spec.name = row.name;
  spec.call = row.call;
  spec.module = row.module;
  spec.params = parse_params(row.params);
  spec.has_result = !row.result.empty();
  if (spec.has_result) spec.result = parse_type(row.result);
  spec.fallible = row.fallible;
  spec.logs_entry = row.logs_entry;
  return spec;
}

struct ParsedTable {
  std::vector<CommandSpec> specs;
  std::unordered_map<std::string_view, const CommandSpec*> by_name;
};

const ParsedTable& parsed_table() {
  static const ParsedTable table = [] {
    ParsedTable t;
    t.specs.reserve(kRows.size());
    for (const Row& row : kRows) t.specs.push_back(parse_row(row));
    for (const CommandSpec& spec : t.specs) t.by_name.emplace(spec.name, &spec);
    return t;
  }();
  return table;
}

}  // namespace

std::string_view log_target(CommandModule module) {
  switch (module) {
    case App: return "tessaron::command";
    case Device: return "tessaron::device";
    case Fennick: return "tessaron::device::fennick::command";
    case Verlane: return "tessaron::device::verlane::command";
    case Fennick2: return "tessaron::device::fennick2::command";
    case Orbisk: return "tessaron::device::orbisk::command";
  }
  return "tessaron::command";
}

std::span<const CommandSpec> command_table() { return parsed_table().specs; }

const CommandSpec* find_command(std::string_view name) {
  const auto& index = parsed_table().by_name;
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

std::string camel_case_key(std::string_view snake_name) {
  std::string key;
  bool upper_next = false;
  for (char c : snake_name) {
    if (c == '_') {
      upper_next = !key.empty();
      continue;
    }
    key += upper_next && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper_next = false;
  }
  return key;
}

bool table_name_matches(std::string_view table_name, std::string_view full_name) {
  if (full_name == table_name) return true;
  return full_name.size() > table_name.size() + 2 && full_name.ends_with(table_name) &&
         full_name.substr(full_name.size() - table_name.size() - 2, 2) == "::";
}

TypeExpr parse_type(std::string_view text) {
  text = trim(text);
  if (text.empty()) throw std::invalid_argument("empty type");
  for (auto [prefix, kind] : {std::pair{std::string_view("optional "), TypeExpr::Kind::Optional},
                              std::pair{std::string_view("list "), TypeExpr::Kind::List}}) {
    if (text.starts_with(prefix)) {
      TypeExpr wrapper{kind, {}, {}};
      wrapper.inner.push_back(parse_type(text.substr(prefix.size())));
      return wrapper;
    }
  }
  static const std::pair<std::string_view, TypeExpr::Kind> primitives[] = {
      {"bool", TypeExpr::Kind::Bool}, {"u8", TypeExpr::Kind::U8},   {"u16", TypeExpr::Kind::U16},
      {"u32", TypeExpr::Kind::U32},   {"i32", TypeExpr::Kind::I32}, {"f32", TypeExpr::Kind::F32},
      {"String", TypeExpr::Kind::String},
  };
  for (auto [name, kind] : primitives) {
    if (text == name) return TypeExpr{kind, {}, {}};
  }
  if (text.find(' ') != std::string_view::npos) throw std::invalid_argument("malformed type");
  return TypeExpr{TypeExpr::Kind::Named, text, {}};
}

}  // namespace tessaron::command
