#pragma once
// bridge.json: where a browser finds the page and the key of its window,
// {"url":"http://127.0.0.1:PORT/","port":PORT,"key":"..."}, readable by the user only.
#include <cstdint>
#include <filesystem>
#include <string>

#include "prelude/result.hpp"

namespace tessaron::bridge {

std::string bridge_file_text(std::uint16_t port, const std::string& key);
prelude::Result<void> write_bridge_file(const std::filesystem::path& dir, std::uint16_t port, const std::string& key);

}  // namespace tessaron::bridge
