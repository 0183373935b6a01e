#pragma once
// The update check: the channel's manifest addresses on the update server,
// the first manifest that answers, and the offered update when it is newer.
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "app/updater/update_settings.hpp"
#include "app/updater/updater_target.hpp"
#include "config_entity/vocabulary.hpp"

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
TESSARON_RECORD(AppVersionSummary, version, release_note_en, release_note_ja, date)

// The answer of the update check: no newer version, or the one offered.
struct CheckForUpdatesResult {
  struct Latest {
    bool operator==(const Latest&) const = default;
  };
  struct Available {
    AppVersionSummary value;
    bool operator==(const Available&) const = default;
  };
  std::variant<Latest, Available> value;
  bool operator==(const CheckForUpdatesResult&) const = default;
};
TESSARON_TAGGED_ENUM(CheckForUpdatesResult, "Latest", "Available");

std::string debug_form(const AppVersionSummary& summary);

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
// `version` is the running program's.
asio::awaitable<prelude::Result<std::optional<OfferedUpdate>>> build_app_updater(tiny_store::TinyStoreAccess& store,
                                                                                std::string version,
                                                                                UpdaterSettings settings);

// As build_app_updater, turned into the summary for the page.
asio::awaitable<prelude::Result<std::optional<AppVersionSummary>>> check_for_app_update(tiny_store::TinyStoreAccess& store,
                                                                                       std::string version,
                                                                                       UpdaterSettings settings);

}  // namespace tessaron::app::updater
