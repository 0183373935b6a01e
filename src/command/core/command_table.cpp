/*
 * Turns the written command rows into one parsed table and answers lookups on it. The rows flow
 * from modules() through parse_row, where parse_params and parse_type split the texts, into a
 * vector of specs and a name index that points into that vector. The first lookup builds all of
 * this; afterwards the table is only read. Names in the specs are views into the row texts, so
 * those texts must live as long as the program. camel_case_key, table_name_matches and parse_type
 * work on their arguments alone and never touch the table.
 */
#include "command/core/command_table.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

#include <boost/mp11/algorithm.hpp>

#include "command/family_commands.hpp"
#include "device/families/family_list.hpp"

namespace tessaron::command {
namespace {

using enum CallKind;

// The application's commands: configuration, log, life cycle, drivers, updates.
constexpr std::array kAppRows = std::to_array<CommandRow>({
    {"config_get", Async, "", "AppConfig"},
    {"config_set_motionbuilder_port", Async, "port: i32", ""},
    {"config_set_motionbuilder_ip", Async, "ip: String", ""},
    {"config_set_is_motionbuilder_enabled", Async, "is_enabled: bool", ""},
    {"config_set_vmc_port", Async, "port: i32", ""},
    {"config_set_vmc_ip", Async, "ip: String", ""},
    {"config_set_is_vmc_enabled", Async, "is_enabled: bool", ""},
    {"config_set_is_vrc_osc_enabled", Async, "handle, is_enabled: bool", ""},
    {"config_set_vrm_name", Async, "name: String", ""},
    {"config_set_vrm_bone_positions", Async, "positions: list f32", ""},
    {"config_set_color_theme", Async, "theme: ColorThemePrefs", ""},
    {"config_set_lang", Async, "lang: LangPrefs", ""},
    {"notification_close", Async, "id: String", ""},
    {"log_info", Async, "body: String", "", false, kNoEntryLine},
    {"log_warn", Async, "body: String", "", false, kNoEntryLine},
    {"log_error", Async, "body: String", "", false, kNoEntryLine},
    {"notify_webview_activated", Async, "handle", ""},
    {"is_app_initialization_required", Async, "handle", "bool"},
    {"initialize_finished", Async, "handle", ""},
    {"confirm_config_downgrade", Async, "", ""},
    {"restart", Async, "handle", ""},
    {"quit", Async, "handle", ""},
    {"should_update_usb_driver", Async, "handle", "bool"},
    {"install_usb_driver", Async, "handle", "", kFallible},
    {"is_steamvr_running", Async, "", "bool", false, kNoEntryLine},
    {"is_openvr_driver_active", Async, "", "bool", false, kNoEntryLine},
    {"install_openvr_driver", Async, "", "", kFallible},
    {"uninstall_openvr_driver", Async, "", "", kFallible},
    {"is_openvr_driver_installed", Async, "", "bool", kFallible, kNoEntryLine},
    {"get_vr_trackers", Async, "", "list VrTracker"},
    {"open_log_folder", Async, "", ""},
    {"open_log_folder_in_fatal_mode", Async, "", ""},
    {"open_link", Async, "link: String", ""},
    {"is_debug_build", Sync, "", "bool"},
    {"check_for_updates", Async, "handle", "CheckForUpdatesResult", kFallible},
    {"run_updater", Async, "handle", "", kFallible},
    {"get_updater_target", Sync, "handle", "AppUpdaterTarget"},
    {"set_updater_target", Sync, "handle, target: AppUpdaterTarget", ""},
    {"mark_news_as_read", Sync, "id: String", ""},
    {"is_beta", Sync, "handle", "bool"},
    {"confirm_beta", Sync, "handle", ""},
});

// The device commands of every family: the firmware installer, the main controller, the
// selection.
constexpr std::array kDeviceRows = std::to_array<CommandRow>({
    {"device_initialize_firmware_installer", Async, "", ""},
    {"device_install_firmware", Async, "target: FirmwareInstallerTarget", "", kFallible},
    {"device_get_firmware_installer_state", Async, "", "FirmwareInstallerState", false, kNoEntryLine},
    {"device_set_main_handheld_controller", Async, "id: optional String", ""},
    {"device_is_main_handheld_controller", Async, "id: String", "bool", false, kNoEntryLine},
    {"device_select_device_id", Async, "id: String", "", false, kNoEntryLine},  // logs the id as plain text
    {"device_deselect_device", Async, "", ""},
});

// Strips spaces only; a tab or line break stays part of the text. A text of nothing but spaces
// becomes empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Cuts one item off the front per round until nothing is left. "handle, target: AppUpdaterTarget"
// gives first the handle, then " target: AppUpdaterTarget", which is trimmed and becomes name and
// key "target" with a Named type. An empty text gives no parameters.
std::vector<Param> parse_params(std::string_view text) {
  std::vector<Param> params;
  while (!text.empty()) {
    auto comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    // Without a further comma the text must become empty here, or the loop would read the last
    // item for ever.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    Param param;
    if (item == "handle") {
      param.name = item;
      param.is_handle = true;
    } else {
      // The first colon ends the name, so a type that itself contains "::" stays whole.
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

// An empty result text leaves has_result false and spec.result at its default, which must not be
// read then. A malformed parameter or type throws from here.
CommandSpec parse_row(CommandModule module, const CommandRow& row) {
  CommandSpec spec;
  spec.name = row.name;
  spec.call = row.call;
  spec.module = module;
  spec.params = parse_params(row.params);
  spec.has_result = !row.result.empty();
  if (spec.has_result) spec.result = parse_type(row.result);
  spec.fallible = row.fallible;
  spec.logs_entry = row.logs_entry;
  return spec;
}

// A family's log target with "::command" after it, written when the program compiles.
template <class Family>
struct FamilyCommandTarget {
  static constexpr std::string_view suffix = "::command";
  // Kept as a static array because text is only a view and needs storage that outlives every
  // caller. The size is exact, with no terminating zero: a 16-character target and the 9 of the
  // suffix give 25 characters, so text must be used with its length.
  static constexpr auto chars = [] {
    std::array<char, Family::log_target.size() + suffix.size()> text{};
    std::ranges::copy(Family::log_target, text.begin());
    std::ranges::copy(suffix, text.begin() + Family::log_target.size());
    return text;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

// A module's rows and how its entry lines are written.
struct Module {
  CommandModule module;
  // A view of the rows, not a copy; the array behind it has to outlive the table.
  std::span<const CommandRow> rows;
  std::string_view log_target;
  bool plain_texts = false;
};

// The program's own modules, then each family's in the list's order, which is its kinds'.
std::vector<Module> modules() {
  std::vector<Module> all{{CommandModule::App, kAppRows, "tessaron::command"},
                          {CommandModule::Device, kDeviceRows, "tessaron::device"}};
  // The family value serves only to carry its type into the lambda. family_module places kind 0 at
  // 2, right after App (0) and Device (1).
  boost::mp11::mp_for_each<device::FamilyList>([&](auto family) {
    using Family = decltype(family);
    all.push_back({family_module(Family::kind), FamilyCommands<Family>::rows, FamilyCommandTarget<Family>::text,
                   Family::commands_write_plain_texts});
  });
  return all;
}

struct ParsedTable {
  std::vector<Module> modules;
  std::vector<CommandSpec> specs;
  std::unordered_map<std::string_view, const CommandSpec*> by_name;
};

// Built once, even when several threads ask first at the same time. If a row fails to parse, the
// exception reaches the caller and the next call tries again.
const ParsedTable& parsed_table() {
  static const ParsedTable table = [] {
    ParsedTable t;
    t.modules = modules();
    for (const Module& module : t.modules) {
      for (const CommandRow& row : module.rows) t.specs.push_back(parse_row(module.module, row));
    }
    // Indexed only after the last spec is in place: the vector moves its elements as it grows,
    // which would leave earlier pointers dangling. Returning t keeps the vector's storage, so the
    // pointers hold. For a name written twice, emplace keeps the first row.
    for (const CommandSpec& spec : t.specs) t.by_name.emplace(spec.name, &spec);
    return t;
  }();
  return table;
}

// A linear search, as modules are few; the pointer stays valid because the table is never changed.
const Module* module_of(CommandModule module) {
  for (const Module& entry : parsed_table().modules) {
    if (entry.module == module) return &entry;
  }
  return nullptr;
}

}  // namespace

// A module that no entry carries falls back to the same target as App.
std::string_view log_target(CommandModule module) {
  const Module* entry = module_of(module);
  return entry != nullptr ? entry->log_target : "tessaron::command";
}

// False for an unknown module, and for App and Device, whose entries leave plain_texts at its
// default.
bool writes_plain_texts(CommandModule module) {
  const Module* entry = module_of(module);
  return entry != nullptr && entry->plain_texts;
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
      // Leading underscores vanish without raising the next letter, so "_id" gives "id"; doubled
      // ones count as one, so "a__b" gives "aB".
      upper_next = !key.empty();
      continue;
    }
    // Only a to z are raised. Any other character is kept and still uses up the underscore: "v_2d"
    // gives "v2d".
    key += upper_next && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper_next = false;
  }
  return key;
}

bool table_name_matches(std::string_view table_name, std::string_view full_name) {
  if (full_name == table_name) return true;
  // The suffix must start right after a "::" that has something before it. For "VrTracker" (9
  // characters), "tessaron::VrTracker" has "::" at position 8 and matches, while "OldVrTracker"
  // has "ld" there and does not. The size test comes first so that the subtraction cannot wrap.
  return full_name.size() > table_name.size() + 2 && full_name.ends_with(table_name) &&
         full_name.substr(full_name.size() - table_name.size() - 2, 2) == "::";
}

// Peels one wrapper per call and recurses on the rest: "list f32" becomes a List holding F32. A
// Named result views the given text, which must therefore outlive it.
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
  // A single word that is no primitive is taken as a Named type without checking that it exists,
  // so "u64" would pass as Named; only a space left inside the text is refused.
  if (text.find(' ') != std::string_view::npos) throw std::invalid_argument("malformed type");
  return TypeExpr{TypeExpr::Kind::Named, text, {}};
}

}  // namespace tessaron::command
