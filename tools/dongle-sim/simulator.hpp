#pragma once
// A dongle on a pseudo-terminal: it joins the program's port list through the simulated-ports
// file, answers requests, streams the hands' packets and injects transport faults.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "device/shared/handheld_controller/version/version.hpp"
#include "dongle_messages.hpp"
#include "hand_model.hpp"

namespace tessaron::tools::dongle_sim {

namespace version = device::shared::handheld_controller::version;

// The hands behind a dongle, by its USB product id: the first generation's dongle and the
// sheet sensor's have their own, any other id (a tracker kind's too, to show that the
// program leaves such a port alone) is taken for the second generation's.
GloveGeneration generation_of_pid(std::uint16_t pid);
// The firmware a dongle reports unless it is told otherwise: 1.8 throughout for the first
// generation, 1.2 throughout for the sheet sensor, the dongle 1.0 and the gloves 2.3 for
// the second.
version::DeviceVersionSet default_versions(GloveGeneration generation);

struct SimulatorConfig {
  std::string serial_number = "SIM-DONGLE-1";
  std::uint16_t vid = 0x10C4;
  std::uint16_t pid = 0x6B27;
  bool left_connected = true;
  bool right_connected = true;
  std::optional<version::DeviceVersionSet> versions;  // none: those of the gloves' generation
  // Sensor, button and gyro packets of each connected hand; zero streams nothing.
  std::chrono::milliseconds stream_period{10};
  // The finger poses a hand goes through while it holds none of its own.
  std::vector<PoseStep> pose_schedule = default_pose_schedule();
  std::uint16_t ping_delay_ms = 5;
  // The TESSARON_SIMULATED_PORTS file, written atomically; other simulated dongles may
  // share it.
  std::string ports_file;
  std::string record_file;  // JSON lines of the requests received; empty for none
  std::string stream_log_file;  // a line per stream tick (see main.cpp); empty for none
};

enum class Fault { BadCrc, EmptyFrame, OversizedFrame, SplitFrame, ManyFramesInOneWrite, LongRunWithoutDelimiter };

// A request as the simulator received and applied it.
struct ReceivedRequest {
  std::string name;
  std::vector<std::uint8_t> payload;
};

class Simulator {
 public:
  explicit Simulator(SimulatorConfig config);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Opens a new pseudo-terminal and lists it in the ports file.
  void plug();
  // Takes the entry out of the ports file and closes the terminal (the program sees a hang-up).
  void unplug();
  bool plugged() const;
  std::string port_name() const;

  // Sends payloads as frames; with a fault, the frames are sent the faulty way around them.
  void send(const std::vector<Payload>& payloads);
  void send_with_fault(const std::vector<Payload>& payloads, Fault fault);

  // Changes one glove (connection, battery, pose, module input, orientation); the dongle
  // reports the connection state at once, as it does when a glove comes or goes.
  void change_hand(bool is_left, const std::function<void(SimulatedHand&)>& change);
  SimulatedHand hand(bool is_left) const;

  // A silent dongle keeps its port open and reads requests, but sends nothing at all (no
  // stream, no reports, no answers), as one whose radio or firmware hung.
  void set_silent(bool silent);

  // The firmware versions the dongle reports from the next request on.
  void set_versions(const version::DeviceVersionSet& versions);

  std::vector<ReceivedRequest> received() const;
  std::uint8_t channel() const;
  std::array<std::uint8_t, 3> led_color(bool is_left) const;

 private:
  void run();
  // Reads the terminal of the given plug; nothing when it was unplugged or replaced since,
  // as a closed descriptor's number is soon reused.
  ssize_t read_terminal(std::uint64_t plug, std::span<std::uint8_t> buffer);
  void handle_payload(const Payload& payload);
  void stream_tick(std::uint32_t tick);
  Payload connection_state() const;  // with the mutex held
  // What a write does when the terminal's buffer is full (nobody reads it fast enough).
  enum class WhenFull { DropUnbegunFrame, WaitForRoom };
  void write_raw(const std::vector<std::uint8_t>& bytes, WhenFull when_full = WhenFull::WaitForRoom);
  void write_ports_file(bool listed);
  void record(const ReceivedRequest& request);

  SimulatorConfig config_;
  // Held from a tick's or a hand change's reading of the hands until its frames are written,
  // so that no frame of a hand follows the report that it is gone. Taken before mutex_.
  std::mutex stream_order_;
  mutable std::mutex mutex_;  // guards everything below except the thread and stop flag
  int master_ = -1;
  // Counts plugs: a re-plugged terminal often gets the closed one's descriptor number.
  std::uint64_t plug_count_ = 0;
  bool silent_ = false;
  std::string port_name_;
  std::vector<ReceivedRequest> received_;
  std::uint8_t channel_ = 7;
  SimulatedHand hands_[2];  // left, right
  std::uint8_t sleep_dur_[2] = {60, 60};
  bool quorix_enabled_[2] = {false, false};
  std::array<std::uint8_t, 3> led_[2] = {};
  version::DeviceVersionSet versions_;
  // Every change of a glove so far: a stream tick's log line tells which changes its frames carry.
  std::uint64_t hand_changes_ = 0;
  std::ofstream stream_log_;  // the simulator's thread's alone
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The name of the request a payload carries, as the record file lists it.
std::string request_name(const Payload& payload);

}  // namespace tessaron::tools::dongle_sim
