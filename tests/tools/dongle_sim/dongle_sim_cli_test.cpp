// The dongle-sim program: it lists its pseudo-terminal in the ports file, follows its
// script (unplug, plug, quit) and answers a version request on the terminal.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/beside_executable.hpp"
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

// The listing's states in the order they were seen, each once: "" for no entry, else the port.
class ListingRecorder {
 public:
  explicit ListingRecorder(fs::path file) : file_(std::move(file)), thread_([this] { run(); }) {}
  ~ListingRecorder() { stop(); }
  std::vector<std::string> stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return states_;
  }

 private:
  void run() {
    for (;;) {
      const bool last = stop_;  // one more look after the stop, at what the program left
      if (fs::exists(file_)) {
        const auto ports = listed(file_);
        const std::string state = ports.empty() ? "" : ports.front().port_name;
        if (states_.empty() || states_.back() != state) states_.push_back(state);
      }
      if (last) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  fs::path file_;
  std::atomic<bool> stop_{false};
  std::vector<std::string> states_;
  std::thread thread_;
};

TEST(DongleSimProgram, ListsItselfAnswersAndFollowsItsScript) {
  const fs::path dir = fs::temp_directory_path() / ("tessaron-sim-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path ports = dir / "ports.json";
  // Windows wide enough for a loaded machine: the states are recorded on a thread of their
  // own, and the first window also holds the version request and its answer.
  std::ofstream(dir / "script.json") << R"([{"delay_ms": 1500, "action": "unplug"},
      {"delay_ms": 500, "action": "plug"}, {"delay_ms": 700, "action": "quit"}])";
  const std::string program = test_support::beside_executable(TESSARON_DONGLE_SIM);
  std::vector<std::string> args = {program, "--ports-file", ports.string(), "--serial", "CLI-1", "--versions",
                                   "1.4,2.0,2.1", "--stream-ms", "0", "--script", (dir / "script.json").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ListingRecorder recorder(ports);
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

  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto states = recorder.stop();
  // Listed, unplugged, plugged again on a new terminal, taken out at the exit.
  ASSERT_EQ(states.size(), 4u) << ::testing::PrintToString(states);
  EXPECT_EQ(states[0], first.port_name);
  EXPECT_EQ(states[1], "");
  EXPECT_NE(states[2], "");
  EXPECT_EQ(states[3], "");
  fs::remove_all(dir);
}

TEST(DongleSimProgram, AnswersEachControlLineOnceItIsDone) {
  const fs::path dir = fs::temp_directory_path() / ("tessaron-sim-control-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string command =
      "printf '%s\\n' '{\"action\": \"battery\", \"hand\": \"left\", \"level\": 10}' '{\"action\": \"fly\"}' "
      "'{\"action\": \"quit\"}' | " + test_support::beside_executable(TESSARON_DONGLE_SIM) + " --ports-file " +
      (dir / "ports.json").string() + " --stream-ms 0 --control -";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::vector<std::string> lines;
  char line[256];
  while (std::fgets(line, sizeof line, out) != nullptr) lines.emplace_back(line);
  EXPECT_EQ(::pclose(out), 0);
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("/dev/pts/", 0), 0u);  // the terminal's name comes first
  EXPECT_EQ(lines[1], "ok\n");
  EXPECT_EQ(lines[2], "error: unknown action fly\n");
  EXPECT_EQ(lines[3], "ok\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
