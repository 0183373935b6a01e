/*
 * Finds out whether a newer release is offered and builds its summary. check_for_app_update awaits
 * build_app_updater, which loads the update target from the store, derives the manifest addresses
 * from it and hands them to check; check fetches and parses until one manifest decides. Success
 * with an empty optional means that there is nothing to offer, while an error means that the check
 * failed. The details of a failure are logged in build_app_updater, so the errors it returns carry
 * no text.
 */
#include "app/updater/update_check.hpp"

#include <boost/json/parse.hpp>

#include "app/updater/https_client.hpp"
#include "app/updater/release_notes.hpp"
#include "app/updater/semver.hpp"
#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::app::updater {
namespace {

namespace json = boost::json;
using prelude::make_error;
using prelude::Result;

constexpr std::string_view kTarget = "tessaron::app::updater";
// 1,048,576 bytes. A longer manifest makes the fetch fail, and check goes on to the next endpoint.
constexpr std::size_t kMaxManifestBytes = 1 << 20;


// An absent key and a null both give an empty optional; a value of another type is an error, so
// callers can tell the two cases apart.
Result<std::optional<std::string>> optional_text(const json::object& object, std::string_view key) {
  const json::value* v = object.if_contains(key);
  if (v == nullptr || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return make_error("`{}` is not a string", key);
  return std::optional<std::string>(std::string(v->get_string()));
}

// A version text that does not parse counts as 1.0.0, so the check still runs and would offer
// 1.0.1.
SemVer running_version(std::string_view text) { return parse_semver(text).value_or(SemVer{1, 0, 0, {}, {}}); }

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == '\\' || static_cast<unsigned char>(c) <= ' ') return false;
  }
  return true;
}

// Asks each endpoint in turn; the first success with a readable manifest decides.
asio::awaitable<Result<std::optional<OfferedUpdate>>> check(const std::vector<std::string>& endpoints,
                                                            const UpdaterSettings& settings,
                                                            std::string_view app_version, UpdaterError& error) {
  for (const auto& url : endpoints) {
    HttpsRequest request{url, "application/json", kMaxManifestBytes, settings.ca_file};
    auto response = co_await fetch(std::move(request));
    if (!response) continue;
    long status = response.value().status;
    // No content is an answer in its own right: nothing is offered, and the remaining endpoints
    // are not asked.
    if (status == 204) co_return std::optional<OfferedUpdate>{};
    if (status < 200 || status > 299) continue;
    auto manifest = parse_manifest(response.value().body);
    if (!manifest) continue;
    const Manifest& m = manifest.value();
    auto offered = parse_semver(m.version);
    // An equal or older version ends the search as well. Build labels do not count, so 1.2.0+5 is
    // not newer than 1.2.0.
    if (!offered || compare(*offered, running_version(app_version)) <= 0) co_return std::optional<OfferedUpdate>{};
    // Tested after the version, so a manifest without a package for this platform is an error only
    // when its release is newer.
    if (!m.url || !m.signature) {
      error = {"TargetNotFound", std::string(kPlatformKey)};
      co_return make_error("");
    }
    co_return std::optional<OfferedUpdate>(OfferedUpdate{m.version, m.notes.value_or(""), m.pub_date, *m.url, *m.signature});
  }
  error = {"ReleaseNotFound", "no endpoint answered with a readable release manifest"};
  co_return make_error("");
}

}  // namespace

std::string UpdaterError::debug_form() const { return kind + "(" + prelude::debug_form(message) + ")"; }

std::string debug_form(const AppVersionSummary& s) {
  return fmt::format("AppVersionSummary {{ version: {}, release_note_en: {}, release_note_ja: {}, date: {} }}",
                     prelude::debug_form(s.version), prelude::debug_form(s.release_note_en),
                     prelude::debug_form(s.release_note_ja), prelude::debug_form(s.date));
}

std::vector<std::string> updater_endpoints(AppUpdaterTarget target, const std::string& host,
                                           std::string_view app_version) {
  std::string base = "https://" + host + "/bin/Tessaron/";
  switch (target) {
    case AppUpdaterTarget::Patch: {
      SemVer v = running_version(app_version);
      return {fmt::format("{}latest@v{}.{}.json", base, v.major, v.minor)};
    }
    case AppUpdaterTarget::All: return {base + "latest.json"};
    case AppUpdaterTarget::Beta: return {base + "latest.json", base + "latest@beta.json"};
  }
  return {};
}

Result<Manifest> parse_manifest(std::string_view text) {
  boost::system::error_code ec;
  // With an error code passed in, a syntax error is reported through ec instead of being thrown.
  json::value document = json::parse(json::string_view(text.data(), text.size()), ec);
  if (ec) return make_error("{}", ec.message());
  if (!document.is_object()) return make_error("the manifest is not an object");
  const json::object& object = document.get_object();
  Manifest m;
  const json::value* version = object.if_contains("version");
  // Checking the form here makes check skip a manifest with a malformed version instead of letting
  // it decide.
  if (version == nullptr || !version->is_string() || !parse_semver(version->get_string())) {
    return make_error("the manifest has no valid `version`");
  }
  m.version = version->get_string();
  auto notes = optional_text(object, "notes");
  auto pub_date = optional_text(object, "pub_date");
  if (!notes) return notes.error();
  if (!pub_date) return pub_date.error();
  m.notes = notes.value();
  if (pub_date.value()) {
    m.pub_date = render_publication_date(*pub_date.value());
    // A missing date is accepted, but one that does not parse rejects the whole manifest.
    if (!m.pub_date) return make_error("`pub_date` is not an RFC 3339 time");
  }
  // Without a "platforms" object the top-level url and signature apply. With one, only its entry
  // for kPlatformKey counts, and a missing entry leaves both fields empty rather than falling back
  // to the top level.
  const json::object* entry = &object;
  if (const json::value* platforms = object.if_contains("platforms"); platforms && platforms->is_object()) {
    const json::value* platform = platforms->get_object().if_contains(kPlatformKey);
    entry = platform && platform->is_object() ? &platform->get_object() : nullptr;
  }
  if (entry != nullptr) {
    auto url = optional_text(*entry, "url");
    auto signature = optional_text(*entry, "signature");
    // A wrong type in either field leaves both unset without failing the parse; check then reports
    // TargetNotFound if the release is newer.
    if (url && signature) {
      m.url = url.value();
      m.signature = signature.value();
    }
  }
  return m;
}

// version and settings are taken by value because check refers to them across its suspensions;
// they stay in this coroutine's frame until it is done.
asio::awaitable<Result<std::optional<OfferedUpdate>>> build_app_updater(tiny_store::TinyStoreAccess& store,
                                                                       std::string version, UpdaterSettings settings) {
  AppUpdaterTarget target = load_updater_target(store);
  // Tested before the addresses are built, so no request is sent without a usable host and a
  // public key.
  if (!valid_host(settings.host) || settings.public_key.empty()) {
    app_log::warn(kTarget, "Failed to get updater: {}",
                  UpdaterError{"Settings", "no update host or public key is configured"}.debug_form());
    co_return make_error("");
  }
  auto endpoints = updater_endpoints(target, settings.host, version);
  app_log::info(kTarget, "Trying to get updater (endpoints: {})", prelude::debug_form(endpoints));
  // check fills this on each path that returns an error, so it is read only when update has
  // failed.
  UpdaterError error;
  auto update = co_await check(endpoints, settings, version, error);
  if (!update) {
    app_log::warn(kTarget, "Failed to get updater: {}", error.debug_form());
    co_return make_error("");
  }
  std::optional<std::string> offered;
  if (update.value()) offered = update.value()->version;
  app_log::info(kTarget, "Successfully acquired updater (version: {})", prelude::debug_form(offered));
  co_return update;
}

asio::awaitable<Result<std::optional<AppVersionSummary>>> check_for_app_update(tiny_store::TinyStoreAccess& store,
                                                                              std::string version,
                                                                              UpdaterSettings settings) {
  auto update = co_await build_app_updater(store, std::move(version), std::move(settings));
  if (!update) co_return update.error();
  if (!update.value()) co_return std::optional<AppVersionSummary>{};
  const OfferedUpdate& u = *update.value();
  // Lines before the first marker are dropped, so notes without markers give two empty texts, and
  // the summary is still returned.
  ReleaseNotes notes = split_release_notes(u.notes);
  co_return std::optional<AppVersionSummary>(AppVersionSummary{u.version, notes.en, notes.ja, u.pub_date});
}

}  // namespace tessaron::app::updater
