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

// The program on its control channel: its standard input and output are pipes of the test's.
class ControlledProgram {
 public:
  explicit ControlledProgram(const fs::path& ports) {
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = test_support::beside_executable(TESSARON_DONGLE_SIM);
    std::vector<std::string> args = {program, "--ports-file", ports.string(), "--stream-ms", "0", "--control", "-"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = ::fdopen(out[0], "r");
  }
  ~ControlledProgram() {
    ::close(input_);
    std::fclose(output_);
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void send(const std::string& lines) { ASSERT_EQ(::write(input_, lines.data(), lines.size()), ssize_t(lines.size())); }
  std::string line() {
    char text[256];
    return std::fgets(text, sizeof text, output_) ? text : "";
  }
  void stop() { ::kill(pid_, SIGTERM); }
  // The exit status once it ended, or -1 when it is still running after `limit`.
  int status_within(std::chrono::milliseconds limit) {
    int status = -1;
    if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Everything it wrote after the lines read so far, up to its end.
  std::string rest() {
    std::string text;
    for (std::string next = line(); !next.empty(); next = line()) text += next;
    return text;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  FILE* output_ = nullptr;
};

// Its control channel stays open: the stop alone ends the program, at once while it waits
// for a line, and otherwise after the step it is running, before the next one.
TEST(DongleSimProgram, AStopEndsItWhileItWaitsForALineOrRunsAStep) {
  const fs::path dir = fs::temp_directory_path() / ("tessaron-sim-stop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (int round = 0; round < 20; ++round) {
    ControlledProgram waiting(dir / "ports.json");
    ASSERT_EQ(waiting.line().rfind("/dev/pts/", 0), 0u);
    waiting.send("{\"action\": \"battery\", \"hand\": \"left\", \"level\": 10}\n");
    ASSERT_EQ(waiting.line(), "ok\n");
    waiting.stop();
    ASSERT_EQ(waiting.status_within(std::chrono::seconds(10)), 0) << "round " << round;
  }

  ControlledProgram running(dir / "ports.json");
  ASSERT_EQ(running.line().rfind("/dev/pts/", 0), 0u);
  running.send("{\"delay_ms\": 300, \"action\": \"battery\", \"hand\": \"left\", \"level\": 10}\n"
               "{\"action\": \"fly\"}\n");
  running.stop();
  EXPECT_EQ(running.status_within(std::chrono::seconds(10)), 0);
  // The first step ran if the program had read it before the stop; the second never did.
  const std::string answers = running.rest();
  EXPECT_TRUE(answers.empty() || answers == "ok\n") << answers;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
