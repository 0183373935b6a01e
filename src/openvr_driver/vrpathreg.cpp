/*
 * Finds SteamVR's registration tool and runs it to list, remove, add and look up the driver. Every
 * operation goes through run_vrpathreg, which locates the tool anew each time, so an installation
 * that moves while the program runs is picked up. Locating tries the Steam library folders first
 * and SteamVR's own paths file second. Failures travel as Result values; the clean-up and listing
 * steps around an install turn theirs into warnings, so only the add step decides whether the
 * install succeeded.
 */
#include "openvr_driver/vrpathreg.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/utf8.hpp"
#include "openvr_driver/openvr_paths.hpp"
#include "openvr_driver/steam_library.hpp"
#include "process/child_process.hpp"

namespace tessaron::openvr_driver {
namespace {

namespace fs = std::filesystem;
using prelude::make_error;
using prelude::Result;

constexpr std::string_view kTarget = "tessaron::openvr_driver";
constexpr std::string_view kSteamVrAppId = "250820";
constexpr std::string_view kTool = "bin/vrpathreg.sh";
constexpr std::string_view kDriverFolder = "openvr/quillmark";
constexpr std::string_view kDriverName = "quillmark";
constexpr std::string_view kOldDriverName = "fennick";
// A driver registered under the earlier name has to go as well, or it would stay registered beside
// the current one.
constexpr std::array<std::string_view, 2> kRemovedNames = {kOldDriverName, kDriverName};

std::optional<fs::path> home_folder() {
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return fs::path(entry->pw_dir);
  }
  return std::nullopt;
}

fs::path xdg_folder(const char* variable, const fs::path& home, std::string_view fallback) {
  // Only an absolute path is accepted. With XDG_DATA_HOME unset, empty or "data", a home of
  // /home/u gives /home/u/.local/share.
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return fs::path(value);
  return home / fallback;
}

// None means the file could not be opened or read; an empty file gives an empty string, which
// callers must handle as content.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// Route 1: the Steam library that holds SteamVR.
Result<fs::path> vrpathreg_from_steam_library(const fs::path& home) {
  const fs::path candidates[] = {
      xdg_folder("XDG_DATA_HOME", home, ".local/share") / "Steam/steamapps/libraryfolders.vdf",
      home / ".steam/steam/steamapps/libraryfolders.vdf",
  };
  // Tells the two failures at the end apart: no candidate file was readable, or at least one was
  // but none of them lists the app.
  bool any_read = false;
  for (const auto& vdf : candidates) {
    auto text = read_file(vdf);
    if (!text) continue;
    any_read = true;
    if (auto library = library_with_app(*text, kSteamVrAppId)) {
      fs::path tool = *library / "steamapps/common/SteamVR" / kTool;
      // A library that lists the app but lacks the tool ends this route at once, without trying
      // the next candidate; locate_vrpathreg then turns to the paths file.
      if (!fs::exists(tool)) return make_error("vrpathreg not found at {}", prelude::debug_form(tool.string()));
      return tool;
    }
  }
  if (!any_read) return make_error("Failed to read libraryfolders");
  return make_error("SteamVR not found in the Steam library folders");
}

// Route 2: the first runtime of SteamVR's paths file; the tool is not tested here.
Result<fs::path> vrpathreg_from_openvr_paths(const fs::path& home) {
  auto text = read_file(xdg_folder("XDG_CONFIG_HOME", home, ".config") / "openvr/openvrpaths.vrpath");
  // A missing file and one that is not valid UTF-8 give the same error, and the parser sees only
  // valid UTF-8.
  if (!text || !prelude::is_valid_utf8(*text)) return make_error("Failed to read openvrpaths");
  auto paths = parse_openvr_paths(*text);
  if (!paths) return paths.error();
  // An unset list and an empty one both end here, which makes front() below valid.
  if (!paths.value().runtime || paths.value().runtime->empty()) return make_error("No runtime found");
  return fs::path(paths.value().runtime->front()) / kTool;
}

}  // namespace

Result<fs::path> locate_vrpathreg() {
  auto home = home_folder();
  if (!home) return make_error("Failed to get the home folder");
  auto tool = vrpathreg_from_steam_library(*home);
  if (tool) return tool;
  // The first route's error is only logged. If the second fails too, the caller receives the
  // second one's error.
  app_log::warn(kTarget, "Failed to get openvrpaths : {}", tool.error().message);
  return vrpathreg_from_openvr_paths(*home);
}

// The arguments are taken by value so that they live in the coroutine's frame while it is
// suspended. A tool that starts but exits with a code other than 0 is an error, so a returned
// output means exit code 0.
asio::awaitable<Result<VrpathregOutput>> run_vrpathreg(std::vector<std::string> args) {
  auto tool = locate_vrpathreg();
  if (!tool) co_return tool.error();
  auto run = co_await process::run_process(tool.value(), args);
  if (!run) co_return run.error();
  if (run.value().exit_code != 0) co_return make_error("Failed to run vrpathreg ({})", prelude::debug_form(args));
  co_return VrpathregOutput{process::utf8_lossy(run.value().stdout_bytes), process::utf8_lossy(run.value().stderr_bytes)};
}

asio::awaitable<Result<void>> log_vrpathreg_state() {
  // Run without arguments; only the standard output is logged.
  auto output = co_await run_vrpathreg(std::vector<std::string>());
  if (!output) co_return output.error();
  app_log::info(kTarget, "vr:\n{}", output.value().stdout_text);
  co_return Result<void>{};
}

asio::awaitable<void> remove_openvr_drivers() {
  for (std::string_view name : kRemovedNames) {
    std::vector<std::string> args{"removedriverswithname", std::string(name)};
    auto removed = co_await run_vrpathreg(std::move(args));
    // A failed removal is a warning and the loop goes on, so the second name is tried whatever
    // became of the first.
    if (!removed) prelude::warn_on_error(prelude::Result<void>(removed.error()));
  }
  prelude::warn_on_error(co_await log_vrpathreg_state());
}

asio::awaitable<Result<void>> install_openvr_driver(fs::path resource_dir) {
  // Comes before the add step, so registrations from earlier installs don't remain beside the new
  // one.
  co_await remove_openvr_drivers();
  // For a resource folder /opt/app the tool is given /opt/app/openvr/quillmark.
  std::string folder = process::utf8_lossy((resource_dir / kDriverFolder).string());
  std::vector<std::string> args{"adddriver", folder};
  auto added = co_await run_vrpathreg(std::move(args));
  if (!added) {
    app_log::warn(kTarget, "Failed to install driver: {}", added.error().message);
    co_return added.error();
  }
  // The driver is registered by now, so a failure to list the state doesn't change the result.
  prelude::warn_on_error(co_await log_vrpathreg_state());
  co_return Result<void>{};
}

asio::awaitable<Result<bool>> is_openvr_driver_installed() {
  std::vector<std::string> args{"finddriver", std::string(kDriverName)};
  auto found = co_await run_vrpathreg(std::move(args));
  if (!found) co_return found.error();
  // The tool must exit with 0 and also print the driver's name. A failed run is returned as an
  // error, not as false, so callers can tell "not installed" from "could not ask".
  co_return found.value().stdout_text.find(kDriverName) != std::string::npos;
}

}  // namespace tessaron::openvr_driver
