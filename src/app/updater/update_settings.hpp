#pragma once
// Where updates come from and the key they must be signed with. A packager
// sets them at build time (TESSARON_UPDATE_HOST, TESSARON_UPDATE_PUBLIC_KEY)
// or in the resource file "updater.json"; the program has no built-in values.
#include <filesystem>
#include <optional>
#include <string>

namespace tessaron::app::updater {

struct UpdaterSettings {
  std::string host;        // host[:port] of the update server
  std::string public_key;  // minisign public key (its line, or base64 of the key file)
  std::optional<std::filesystem::path> ca_file;  // extra trust anchors for the server's certificate
};

// "updater.json" in the resources folder ({"host", "public_key", "ca_file"}),
// each missing entry taken from the build settings.
UpdaterSettings load_updater_settings(const std::filesystem::path& resource_dir);

}  // namespace tessaron::app::updater
