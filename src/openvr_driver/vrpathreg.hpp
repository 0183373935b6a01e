#pragma once
// Registration of the companion VR driver with SteamVR through SteamVR's
// path-registration tool. The tool is looked up anew on every run.
#include <filesystem>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "prelude/result.hpp"

namespace tessaron::openvr_driver {

namespace asio = boost::asio;

struct VrpathregOutput {
  std::string stdout_text;  // UTF-8, invalid bytes replaced
  std::string stderr_text;
};

// The tool: first through Steam's library folders (the library holding
// SteamVR), then through the first runtime of SteamVR's paths file.
prelude::Result<std::filesystem::path> locate_vrpathreg();

// Runs the tool with these arguments; a non-zero exit is an error.
asio::awaitable<prelude::Result<VrpathregOutput>> run_vrpathreg(std::vector<std::string> args);

// Removes the registrations of both driver names, then logs the state; never fails.
asio::awaitable<void> remove_openvr_drivers();

// Logs the tool's report of the current registrations ("vr:\n<report>").
asio::awaitable<prelude::Result<void>> log_vrpathreg_state();

// Removes earlier registrations and registers the driver folder under resource_dir.
asio::awaitable<prelude::Result<void>> install_openvr_driver(std::filesystem::path resource_dir);

// Whether a driver named "quillmark" is registered; a failed tool run is an error.
asio::awaitable<prelude::Result<bool>> is_openvr_driver_installed();

}  // namespace tessaron::openvr_driver
