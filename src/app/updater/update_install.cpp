#include "app/updater/update_install.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/updater/https_client.hpp"
#include "app/updater/minisign.hpp"
#include "prelude/runtime.hpp"
#include "process/child_process.hpp"

namespace tessaron::app::updater {
namespace {

constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;

std::optional<UpdaterError> verify(const UpdaterSettings& settings, const OfferedUpdate& update,
                                   std::string_view package) {
  auto key = parse_minisign_public_key(settings.public_key);
  if (!key) return UpdaterError{"Minisign", key.error().message};
  auto checked = verify_minisign(key.value(), update.signature, package);
  if (!checked) return UpdaterError{"Minisign", checked.error().message};
  return std::nullopt;
}

std::string os_error(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// Writes the package into a new 0700 folder as an executable only the user may run.
prelude::Result<std::filesystem::path> write_installer(std::string_view url, std::string_view package) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaron-update-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return prelude::Error{os_error("cannot create the installer folder")};
  std::filesystem::path path = std::filesystem::path(pattern) / installer_file_name(url);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return prelude::Error{os_error("cannot create the installer")};
  while (!package.empty()) {
    ssize_t n = ::write(fd, package.data(), package.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      auto error = os_error("cannot write the installer");
      ::close(fd);
      return prelude::Error{error};
    }
    package.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return prelude::Error{os_error("cannot write the installer")};
  return path;
}

}  // namespace

std::string installer_file_name(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view last = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
  std::string name;
  for (char c : last) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    name += ok ? c : '_';
  }
  if (name.empty() || name.front() == '.') name = "tessaron-installer" + name;
  return name;
}

asio::awaitable<std::optional<UpdaterError>> download_and_install(command::AppHandle& handle, OfferedUpdate update,
                                                                  UpdaterSettings settings) {
  HttpsRequest request{update.url, "application/octet-stream", kMaxPackageBytes, settings.ca_file};
  auto response = co_await fetch(std::move(request));
  if (!response) co_return UpdaterError{"Network", response.error().message};
  const HttpsResponse& r = response.value();
  if (r.status < 200 || r.status > 299) {
    co_return UpdaterError{"Network", fmt::format("Download request failed with status: {}{}{}", r.status,
                                                  r.reason.empty() ? "" : " ", r.reason)};
  }
  if (auto refused = verify(settings, update, r.body)) co_return refused;
  auto written = co_await prelude::run_blocking([&] { return std::optional(write_installer(update.url, r.body)); });
  auto& installer = *written;
  if (!installer) co_return UpdaterError{"Io", installer.error().message};
  auto started = process::start_detached(installer.value(), {});
  if (!started) co_return UpdaterError{"Io", started.error().message};
  handle.exit(0);
  co_return std::nullopt;
}

}  // namespace tessaron::app::updater
