/*
 * Answers whether a window may call a facility command by splitting the full name and scanning a
 * fixed table of facilities, command names and window bits. Whatever the table does not list is
 * refused, as are unknown labels and malformed names. The table is built at program start and only
 * read afterwards.
 */
#include "bridge/grants.hpp"

#include <array>
#include <vector>

#include <fmt/format.h>

namespace tessaron::bridge {
namespace {

// One bit per window, so a row can name several and membership is a single AND; a further window
// needs the next free bit, 4.
enum Windows : unsigned { kMain = 1, kDebug = 2, kBoth = kMain | kDebug };

// A facility may have several rows with different windows; a window's grants are the union of the
// rows that carry its bit.
struct Grant {
  std::string_view facility;
  // A vector, not an initializer_list: a list's array would live only as long as the
  // initialisation of kGrants (clang places it on that function's stack).
  std::vector<std::string_view> commands;
  unsigned windows;
};

// The resolved grants: both labels get the basic facilities; only "main" may
// minimise and maximise itself, switch start at log-on and open links. Nothing of
// the key-value store, the operating-system information or the updater is granted.
const std::array kGrants{
    Grant{"app", {"name", "version", "shell_version"}, kBoth},
    Grant{"event", {"emit", "emit_to", "listen", "unlisten"}, kBoth},
    Grant{"image", {"from_bytes", "from_path", "new", "rgba", "size"}, kBoth},
    Grant{"menu",
          {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
           "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
           "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
           "set_text", "text"},
          kBoth},
    Grant{"path",
          {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
          kBoth},
    Grant{"resources", {"close"}, kBoth},
    Grant{"tray",
          {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
           "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
          kBoth},
    Grant{"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}, kBoth},
    Grant{"window",
          {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
           "inner_size", "internal_toggle_maximize", "is_closable", "is_decorated", "is_enabled", "is_focused",
           "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
           "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor",
           "theme", "title", "show", "close", "start_dragging"},
          kBoth},
    Grant{"window", {"minimize", "toggle_maximize"}, kMain},
    Grant{"autostart", {"enable", "disable", "is_enabled"}, kMain},
    Grant{"shell", {"open"}, kMain},
};

constexpr std::string_view kPrefix = "plugin:";

// An unknown label yields no bits, so the AND with every row is zero and nothing is granted.
unsigned window_bit(std::string_view label) {
  if (label == "main") return kMain;
  if (label == "debug") return kDebug;
  return 0;
}

}  // namespace

bool is_facility_command(std::string_view command) { return command.starts_with(kPrefix); }

// For "plugin:window|minimize" from "debug" the bit is 2. The first window row (mask 3) passes but
// lacks the name, and the second (mask 1) is skipped, so the answer is false; "main" has bit 1 and
// finds the name in the second.
bool is_granted(std::string_view window_label, std::string_view command) {
  if (!is_facility_command(command)) return false;
  command.remove_prefix(kPrefix.size());
  // Only the first bar splits, so a second one stays in the name and must match the table exactly.
  auto bar = command.find('|');
  if (bar == std::string_view::npos) return false;
  std::string_view facility = command.substr(0, bar);
  std::string_view name = command.substr(bar + 1);
  unsigned bit = window_bit(window_label);
  for (const auto& grant : kGrants) {
    if ((grant.windows & bit) == 0 || grant.facility != facility) continue;
    for (std::string_view granted : grant.commands) {
      if (granted == name) return true;
    }
  }
  return false;
}

std::string refusal_text(std::string_view command) { return fmt::format("Command {} not allowed by ACL", command); }

}  // namespace tessaron::bridge
