/*
 * Formats the loopback address, port and key as one JSON object and passes that text to the file
 * writer with mode 0600, owner read and write only.
 */
#include "bridge/bridge_file.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "app/file_io/atomic_write.hpp"

namespace tessaron::bridge {

std::string bridge_file_text(std::uint16_t port, const std::string& key) {
  // The port appears twice: inside the url text and as a JSON number.
  boost::json::object fields{{"url", fmt::format("http://127.0.0.1:{}/", port)}, {"port", port}, {"key", key}};
  return boost::json::serialize(fields);
}

prelude::Result<void> write_bridge_file(const std::filesystem::path& dir, std::uint16_t port, const std::string& key) {
  return app::file_io::write_file_atomically(dir / "bridge.json", bridge_file_text(port, key), 0600);
}

}  // namespace tessaron::bridge
