/*
 * Hands web and mail links and local folders to the desktop's default application through GIO.
 * Links must pass the scheme check and folders must exist before either reaches the shared launch
 * helper, which turns a GError into a Result.
 */
#include "platform/opener.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tessaron::platform {
namespace {

prelude::Result<void> launch_default(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    // Copied first, because clearing the error frees its message.
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return prelude::make_error("cannot open {}: {}", uri, message);
  }
  return {};
}

}  // namespace

bool is_openable_link(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme == "mailto") return colon + 1 < url.size();
  return (scheme == "http" || scheme == "https") && url.substr(colon + 1).starts_with("//") && url.size() > colon + 3;
}

prelude::Result<void> open_link(std::string_view url) {
  if (!is_openable_link(url)) return prelude::make_error("only http, https and mailto links are opened: {}", url);
  return launch_default(std::string(url));
}

prelude::Result<void> open_folder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) return prelude::make_error("not a folder: {}", folder.string());
  GFile* file = g_file_new_for_path(folder.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  g_object_unref(file);
  return launch_default(text);
}

}  // namespace tessaron::platform
