#pragma once
// Downloading, verifying and starting an offered update's installer.
#include <boost/asio/awaitable.hpp>

#include "app/updater/update_check.hpp"

namespace tessaron::app::updater {

// Downloads the package into memory and verifies its minisign signature with
// the configured key. In a fresh folder only the user can enter it then writes
// the package as an executable, or, for a package whose name ends in ".zip",
// unpacks it and takes the entry named like the package without ".zip"; it
// starts that installer with argv. No error: the installer runs and the application
// is to exit with 0.
asio::awaitable<std::optional<UpdaterError>> download_and_install(OfferedUpdate update, UpdaterSettings settings);

// The installer's file name: the address's last path segment, restricted to
// letters, digits, '.', '_' and '-'.
std::string installer_file_name(std::string_view url);

}  // namespace tessaron::app::updater
