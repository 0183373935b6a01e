/*
 * Starts from the host and key compiled into the program and lets string entries of updater.json
 * replace them one by one.
 */
#include "app/updater/update_settings.hpp"

#include <fstream>
#include <sstream>

#include <boost/json/parse.hpp>

#include "app_log/log.hpp"

namespace tessaron::app::updater {

UpdaterSettings load_updater_settings(const std::filesystem::path& resource_dir) {
  UpdaterSettings settings{TESSARON_UPDATE_HOST, TESSARON_UPDATE_PUBLIC_KEY, std::nullopt};
  std::ifstream in(resource_dir / "updater.json", std::ios::binary);
  // A file that cannot be opened is a normal case and gives the build settings without a warning.
  if (!in) return settings;
  std::ostringstream text;
  text << in.rdbuf();
  boost::system::error_code ec;
  auto document = boost::json::parse(text.str(), ec);
  // Text that is no JSON object is logged and ignored as a whole.
  if (ec || !document.is_object()) {
    app_log::warn("tessaron::app::updater", "Ignoring unreadable updater.json: {}", ec ? ec.message() : "not an object");
    return settings;
  }
  const auto& object = document.get_object();
  // An entry of another type keeps the build value and does not affect the others.
  if (auto* host = object.if_contains("host"); host && host->is_string()) settings.host = host->get_string();
  if (auto* key = object.if_contains("public_key"); key && key->is_string()) settings.public_key = key->get_string();
  if (auto* ca = object.if_contains("ca_file"); ca && ca->is_string()) {
    settings.ca_file = std::filesystem::path(std::string(ca->get_string()));
  }
  return settings;
}

}  // namespace tessaron::app::updater
