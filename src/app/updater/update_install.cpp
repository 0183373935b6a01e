/*
 * Turns an offered update into a running installer. The package is fetched whole into memory and
 * its signature is checked over those exact bytes before the first file is created, so a package
 * that fails the check never reaches the disk. It is then written or unpacked in a private
 * temporary folder and started from there. Helpers report plain message errors;
 * download_and_install sorts them into the kinds Network, Minisign and Installer, and an empty
 * optional means the installer was started.
 */
#include "app/updater/update_install.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "app/updater/https_client.hpp"
#include "app/updater/minisign.hpp"
#include "app/updater/zip_unpack.hpp"
#include "prelude/debug_form.hpp"
#include "prelude/runtime.hpp"
#include "process/child_process.hpp"

namespace tessaron::app::updater {
namespace {

namespace fs = std::filesystem;

// 1 << 30 is 1073741824 bytes. The same bound goes into the download request and into the unpack
// limits, where it covers the sum of all entries.
constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;
// An installer with its companion files; an archive beyond this is no package of ours.
constexpr UnpackLimits kZipLimits{1024, kMaxPackageBytes};
constexpr std::string_view kZipSuffix = ".zip";

// An empty result means the signature matched, so a caller tests for a value to find a refusal. A
// key that cannot be parsed refuses the package just like a bad signature.
std::optional<UpdaterError> verify(const UpdaterSettings& settings, const OfferedUpdate& update,
                                   std::string_view package) {
  auto key = parse_minisign_public_key(settings.public_key);
  if (!key) return UpdaterError{"Minisign", key.error().message};
  auto checked = verify_minisign(key.value(), update.signature, package);
  if (!checked) return UpdaterError{"Minisign", checked.error().message};
  return std::nullopt;
}

// Reads errno, so it has to be called right after the failing system call, before another call can
// change it.
std::string os_error(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

bool is_zip_package(std::string_view file_name) {
  // A name that is only ".zip" does not count, because stripping the suffix would leave no
  // installer name.
  if (file_name.size() <= kZipSuffix.size()) return false;
  std::string_view tail = file_name.substr(file_name.size() - kZipSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // The case of the suffix is ignored, so "Setup.ZIP" matches. The cast matters because tolower
    // is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kZipSuffix[i]) return false;
  }
  return true;
}

// Writes the package itself as an executable only the user may run.
prelude::Result<fs::path> write_installer(const fs::path& folder, const std::string& name, std::string_view package) {
  fs::path path = folder / name;
  // O_EXCL makes an existing file of that name an error instead of reusing it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return prelude::Error{os_error("cannot create the installer")};
  while (!package.empty()) {
    ssize_t n = ::write(fd, package.data(), package.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The text is built before close, which may overwrite errno.
      auto error = os_error("cannot write the installer");
      ::close(fd);
      return prelude::Error{error};
    }
    package.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return prelude::Error{os_error("cannot write the installer")};
  return path;
}

// Unpacks a zip package; the installer is the entry named like the package
// without ".zip", at the top of the archive, and only it is made runnable.
prelude::Result<fs::path> unpack_installer(const fs::path& folder, const std::string& name, std::string_view package) {
  if (auto unpacked = unpack_zip(package, folder, kZipLimits); !unpacked) return unpacked.error();
  // "setup-1.2.zip" gives "setup-1.2". The subtraction cannot wrap, since is_zip_package has
  // accepted the name as longer than the suffix.
  std::string installer = name.substr(0, name.size() - kZipSuffix.size());
  fs::path path = folder / installer;
  struct stat file;
  // lstat does not follow links, so a link, a folder or a missing entry of that name all end here.
  if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
    return prelude::make_error("the package holds no installer {}", prelude::debug_form(installer));
  }
  // Unpacking sets 0700 only on entries the archive marks executable; this makes the installer
  // runnable without that mark.
  if (::chmod(path.c_str(), 0700) != 0) return prelude::Error{os_error("cannot make the installer runnable")};
  return path;
}

// The installer in a new folder only the user can enter; the folder goes again
// when the installer cannot be prepared in it.
prelude::Result<fs::path> prepare_installer(std::string_view url, std::string_view package) {
  std::string pattern = (fs::temp_directory_path() / "tessaron-update-XXXXXX").string();
  // mkdtemp replaces the X characters inside pattern, so the folder path may be taken from it only
  // after this call.
  if (::mkdtemp(pattern.data()) == nullptr) return prelude::Error{os_error("cannot create the installer folder")};
  fs::path folder(pattern);
  std::string name = installer_file_name(url);
  auto installer = is_zip_package(name) ? unpack_installer(folder, name, package) : write_installer(folder, name, package);
  // The error_code overload keeps a failed removal from throwing and hiding the first error. On
  // success the folder stays, because the installer runs from it.
  if (!installer) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  return installer;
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
  // The prefix rules out empty names, hidden files, "." and "..": ".zip" becomes
  // "tessaron-installer.zip".
  if (name.empty() || name.front() == '.') name = "tessaron-installer" + name;
  return name;
}

asio::awaitable<std::optional<UpdaterError>> download_and_install(OfferedUpdate update, UpdaterSettings settings) {
  HttpsRequest request{update.url, "application/octet-stream", kMaxPackageBytes, settings.ca_file};
  auto response = co_await fetch(std::move(request));
  if (!response) co_return UpdaterError{"Network", response.error().message};
  const HttpsResponse& r = response.value();
  if (r.status < 200 || r.status > 299) {
    co_return UpdaterError{"Network", fmt::format("Download request failed with status: {}{}{}", r.status,
                                                  r.reason.empty() ? "" : " ", r.reason)};
  }
  if (auto refused = verify(settings, update, r.body)) co_return refused;
  // The lambda may capture by reference, since update and the response live in this coroutine's
  // frame until the await finishes.
  auto prepared = co_await prelude::run_blocking([&] { return std::optional(prepare_installer(update.url, r.body)); });
  auto& installer = *prepared;
  if (!installer) co_return UpdaterError{"Installer", installer.error().message};
  auto started = process::start_detached(installer.value(), {});
  if (!started) co_return UpdaterError{"Installer", started.error().message};
  co_return std::nullopt;
}

}  // namespace tessaron::app::updater
