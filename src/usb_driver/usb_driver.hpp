#pragma once
// The USB driver: a udev rule installed by a fixed helper script run as root
// through pkexec; the version last installed is kept under key "e".
#include <cstdint>
#include <filesystem>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "prelude/result.hpp"

namespace tessaron::usb_driver {

inline constexpr std::uint32_t USB_DRIVER_VERSION = 240720;

// Whether the recorded version (the value under key "e", if any) asks for an install.
bool needs_update(const std::optional<boost::json::value>& recorded);

// Runs "pkexec <resources>/usb_driver/install-udev-rule" and succeeds only when it exits 0.
boost::asio::awaitable<prelude::Result<void>> install_udev_rule(std::filesystem::path resource_dir);

}  // namespace tessaron::usb_driver
