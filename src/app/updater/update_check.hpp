#pragma once
// The update check: the channel's manifest addresses on the update server,
// the first manifest that answers, and the offered update when it is newer.
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>

#include "app/updater/update_settings.hpp"
#include "app/updater/updater_target.hpp"
#include "command/core/answer_json.hpp"
#include "command/core/command_call.hpp"

namespace tessaron::app::updater {

namespace asio = boost::asio;

inline constexpr std::string_view kPlatformKey = "linux-x86_64";

// An error of the update facility; shown as Kind("message").
struct UpdaterError {
  std::string kind;
  std::string message;
  std::string debug_form() const;
};

struct OfferedUpdate {
  std::string version;
  std::string notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;
};

struct AppVersionSummary {
  std::string version;
  std::string release_note_en;
  std::string release_note_ja;
  std::optional<std::string> date;
  bool operator==(const AppVersionSummary&) const = default;
};

struct CheckForUpdatesResult {
  std::optional<AppVersionSummary> available;  // none: "Latest"
};

std::string debug_form(const AppVersionSummary& summary);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const CheckForUpdatesResult& result);

// The manifest addresses of a channel, in the order they are asked.
std::vector<std::string> updater_endpoints(AppUpdaterTarget target, const std::string& host,
                                           std::string_view app_version);

// Reads a release manifest; the package entry is the one for kPlatformKey.
struct Manifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::string> url;
  std::optional<std::string> signature;
};
prelude::Result<Manifest> parse_manifest(std::string_view text);

// Checks the channel's endpoints; an error has been logged and carries an empty message.
asio::awaitable<prelude::Result<std::optional<OfferedUpdate>>> build_app_updater(command::AppHandle& handle,
                                                                                UpdaterSettings settings);

// As build_app_updater, turned into the summary for the page.
asio::awaitable<prelude::Result<std::optional<AppVersionSummary>>> check_for_app_update(command::AppHandle& handle,
                                                                                       UpdaterSettings settings);

}  // namespace tessaron::app::updater

template <>
struct tessaron::command::BoundaryRecord<tessaron::app::updater::CheckForUpdatesResult> {
  static constexpr std::string_view table_name = "CheckForUpdatesResult";
};
