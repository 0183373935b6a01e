// dongle-sim: a simulated dongle on a pseudo-terminal for development and tests.
//
//   dongle-sim --ports-file FILE [--serial S] [--pid 0x6B27] [--hands left,right]
//              [--versions 1.0,2.3,2.3] [--stream-ms 10] [--record FILE] [--script FILE]
//              [--poses straight:1000,open:1000,fist:1000] [--control -] [--stream-log FILE]
//
// "--pid 0x7B27" makes it the first-generation dongle: its gloves stream ten raw finger
// sensors, their built-in controller and the wrist, and it reports 1.8 throughout unless
// --versions says otherwise. "--pid 0x5B24" makes it the sheet sensor's dongle: its sheets
// stream only the ten raw sensors, and it reports 1.2 throughout. --poses is for the
// second generation's gloves only.
//
// --stream-log appends a line per stream tick once its frames were written (or dropped:
// a silent dongle's, or those a full terminal had no room for): "<ns> <changes>", the
// CLOCK_MONOTONIC time (std::chrono::steady_clock) in nanoseconds and how many changes of
// a glove its frames carry (a step that sets a hand, such as "module" or "pose", is one per
// hand it names). A step's first frames are those of the first line that counts it, which
// may be written before its "ok" as well as after.
//
// The script is a JSON array of steps run in order (steps.hpp lists them). With
// "--control -" the program then reads one step per line from its standard input and
// answers each line with "ok" or "error: <reason>" once the step is done. Without
// either, or after them, the dongle stays plugged until the process is ended.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <boost/json.hpp>

#include "simulator.hpp"
#include "steps.hpp"

namespace {

using namespace tessaron::tools::dongle_sim;

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

std::vector<PoseStep> parse_poses(const std::string& text) {
  std::vector<PoseStep> schedule;
  for (const auto& part : split(text, ',')) {
    const auto colon = part.find(':');
    const auto pose = finger_pose_named(part.substr(0, colon));
    if (!pose || colon == std::string::npos) throw std::invalid_argument("a pose step is <pose>:<ms>, not " + part);
    schedule.push_back({*pose, std::chrono::milliseconds(std::stoi(part.substr(colon + 1)))});
  }
  return schedule;
}

// Runs the script's steps; false when it ended with "quit".
bool run_script(StepRunner& runner, const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const boost::json::value steps = boost::json::parse(text.str());
  for (const auto& step : steps.as_array()) {
    if (runner.run(step.as_object()) == StepOutcome::Quit) return false;
  }
  return true;
}

// SIGINT and SIGTERM, blocked in every thread and taken from a descriptor of their own: with
// a handler's flag, a stop that came after the flag was read and before the control channel's
// next read was lost, and the process waited for a line that never came.
int take_stop_signals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  return signalfd(-1, &stops, SFD_CLOEXEC);
}

// Waits until standard input can be read or has closed (true), or a stop came (false).
bool input_before_stop(int stop_fd) {
  pollfd ready[] = {{STDIN_FILENO, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  while (::poll(ready, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return ready[1].revents == 0;
}

bool stopped(int stop_fd) {
  pollfd ready{stop_fd, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

// Runs one step of the control channel and answers it; false when it was "quit".
bool run_control_line(StepRunner& runner, const std::string& line) {
  try {
    const auto outcome = runner.run(boost::json::parse(line).as_object());
    std::cout << "ok" << std::endl;
    return outcome != StepOutcome::Quit;
  } catch (const std::exception& e) {
    std::cout << "error: " << e.what() << std::endl;
    return true;
  }
}

// Runs the steps of standard input until it closes or a stop comes, which ends the run
// before the next step; false when one was "quit".
bool run_control(StepRunner& runner, int stop_fd) {
  std::string pending;
  for (;;) {
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (stopped(stop_fd)) return true;
      if (!line.empty() && !run_control_line(runner, line)) return false;
    }
    if (!input_before_stop(stop_fd)) return true;
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
  }
  // A last line without its line feed counts, as it did for getline.
  return pending.empty() || stopped(stop_fd) || run_control_line(runner, pending);
}

void wait_for_stop(int stop_fd) {
  signalfd_siginfo signal{};
  while (::read(stop_fd, &signal, sizeof signal) < 0 && errno == EINTR) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  SimulatorConfig config;
  std::string script;
  bool control = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--ports-file") config.ports_file = value;
    else if (key == "--serial") config.serial_number = value;
    else if (key == "--pid") config.pid = static_cast<std::uint16_t>(std::stoul(value, nullptr, 0));
    else if (key == "--record") config.record_file = value;
    else if (key == "--stream-log") config.stream_log_file = value;
    else if (key == "--script") script = value;
    else if (key == "--control") control = value == "-";
    else if (key == "--poses") config.pose_schedule = parse_poses(value);
    else if (key == "--stream-ms") config.stream_period = std::chrono::milliseconds(std::stoi(value));
    else if (key == "--hands") {
      config.left_connected = value.find("left") != std::string::npos;
      config.right_connected = value.find("right") != std::string::npos;
    } else if (key == "--versions") {
      try {
        config.versions = versions_named(value);
      } catch (const std::invalid_argument& e) {
        std::cerr << "dongle-sim: --versions: " << e.what() << "\n";
        return 2;
      }
    } else {
      std::cerr << "dongle-sim: unknown option " << key << "\n";
      return 2;
    }
  }
  if (config.ports_file.empty()) {
    std::cerr << "dongle-sim: --ports-file is required\n";
    return 2;
  }
  // Before the simulator's thread starts, which takes the blocked set with it.
  const int stop_fd = take_stop_signals();
  if (stop_fd < 0) {
    std::cerr << "dongle-sim: signalfd: " << std::strerror(errno) << "\n";
    return 2;
  }
  Simulator sim(config);
  sim.plug();
  std::cout << sim.port_name() << std::endl;
  StepRunner runner{sim};
  try {
    if (!script.empty() && !run_script(runner, script)) return 0;
  } catch (const std::exception& e) {
    std::cerr << "dongle-sim: " << e.what() << "\n";
    return 2;
  }
  if (control && !run_control(runner, stop_fd)) return 0;
  wait_for_stop(stop_fd);
  return 0;
}
