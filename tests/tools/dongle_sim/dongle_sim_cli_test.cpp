// The dongle-sim program: it lists its pseudo-terminal in the ports file, follows its
// script (unplug, plug, quit) and answers a version request on the terminal.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/eventually.hpp"

#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/port_listing.hpp"
#include "serial_device/communicator/serial_port.hpp"

extern char** environ;

namespace tessaron::serial_device::communicator {
namespace {

using test_support::eventually;

namespace fs = std::filesystem;

std::vector<RawSerialPort> listed(const fs::path& file) {
  auto ports = read_simulated_ports(file.string());
  return ports.ok() ? ports.value() : std::vector<RawSerialPort>{};
}

TEST(DongleSimProgram, ListsItselfAnswersAndFollowsItsScript) {
  const fs::path dir = fs::temp_directory_path() / ("tessaron-sim-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path ports = dir / "ports.json";
  std::ofstream(dir / "script.json") << R"([{"delay_ms": 600, "action": "unplug"},
      {"delay_ms": 100, "action": "plug"}, {"delay_ms": 300, "action": "quit"}])";
  const std::string program = TESSARON_DONGLE_SIM;
  std::vector<std::string> args = {program, "--ports-file", ports.string(), "--serial", "CLI-1", "--versions",
                                   "1.4,2.0,2.1", "--stream-ms", "0", "--script", (dir / "script.json").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  ASSERT_TRUE(eventually([&] { return listed(ports).size() == 1; }));
  const auto first = listed(ports).front();
  EXPECT_EQ(first.serial_number, std::optional<std::string>("CLI-1"));
  EXPECT_EQ(first.pid, 0x6B27);

  auto port = SerialPort::open(first.port_name);
  ASSERT_TRUE(port.ok());
  ASSERT_EQ(port.value().write_all(encode_frame(Bytes{0x07, 0x00}).value()).status, IoStatus::Done);
  Bytes got;
  ASSERT_TRUE(eventually([&] {
    std::uint8_t buffer[64];
    const auto read = port.value().read(buffer);
    got.insert(got.end(), buffer, buffer + read.count);
    return !got.empty() && got.back() == 0;
  }));
  EXPECT_EQ(std::get<Bytes>(decode_cobs_frame(got)), (Bytes{0x07, 1, 4, 2, 0, 2, 1}));

  EXPECT_TRUE(eventually([&] { return listed(ports).empty(); }));  // unplugged
  EXPECT_TRUE(eventually([&] { return listed(ports).size() == 1; }));  // plugged again
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
