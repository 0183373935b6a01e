// dongle-sim: a simulated dongle on a pseudo-terminal for development and tests.
//
//   dongle-sim --ports-file FILE [--serial S] [--pid 0x6B27] [--hands left,right]
//              [--versions 1.0,2.3,2.3] [--stream-ms 10] [--record FILE] [--script FILE]
//
// The script is a JSON array of steps run in order, each {"delay_ms": N} followed by one
// action: {"action": "unplug" | "plug" | "quit"} or {"fault": "bad_crc" | "empty_frame" |
// "oversized_frame" | "split_frame" | "many_frames" | "long_run", "count": N}. Without a
// script the dongle stays plugged until the process is ended.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <boost/json.hpp>

#include "simulator.hpp"

namespace {

using namespace tessaron::tools::dongle_sim;

volatile std::sig_atomic_t g_stop = 0;

tessaron::device::shared::handheld_controller::version::FirmwareVersion parse_version(const std::string& text) {
  const auto dot = text.find('.');
  return {static_cast<std::uint8_t>(std::stoi(text.substr(0, dot))),
          static_cast<std::uint8_t>(dot == std::string::npos ? 0 : std::stoi(text.substr(dot + 1)))};
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

const std::map<std::string, Fault> kFaults = {
    {"bad_crc", Fault::BadCrc},           {"empty_frame", Fault::EmptyFrame},
    {"oversized_frame", Fault::OversizedFrame}, {"split_frame", Fault::SplitFrame},
    {"many_frames", Fault::ManyFramesInOneWrite}, {"long_run", Fault::LongRunWithoutDelimiter},
};

int run_script(Simulator& sim, const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto steps = boost::json::parse(text.str()).as_array();
  std::uint8_t sequence = 0;
  for (const auto& value : steps) {
    const auto& step = value.as_object();
    if (const auto* delay = step.if_contains("delay_ms")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay->to_number<int>()));
    }
    if (const auto* action = step.if_contains("action")) {
      const std::string name(action->as_string());
      if (name == "unplug") sim.unplug();
      if (name == "plug") sim.plug();
      if (name == "quit") return 0;
    }
    if (const auto* fault = step.if_contains("fault")) {
      const auto found = kFaults.find(std::string(fault->as_string()));
      if (found == kFaults.end()) {
        std::cerr << "dongle-sim: unknown fault " << fault->as_string() << "\n";
        return 2;
      }
      const int count = step.contains("count") ? step.at("count").to_number<int>() : 4;
      std::vector<Payload> payloads;
      for (int i = 0; i < count; ++i) payloads.push_back({0x06, 0x01, sequence++});  // numbered dongle logs
      sim.send_with_fault(payloads, found->second);
    }
  }
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SimulatorConfig config;
  std::string script;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--ports-file") config.ports_file = value;
    else if (key == "--serial") config.serial_number = value;
    else if (key == "--pid") config.pid = static_cast<std::uint16_t>(std::stoul(value, nullptr, 0));
    else if (key == "--record") config.record_file = value;
    else if (key == "--script") script = value;
    else if (key == "--stream-ms") config.stream_period = std::chrono::milliseconds(std::stoi(value));
    else if (key == "--hands") {
      config.left_connected = value.find("left") != std::string::npos;
      config.right_connected = value.find("right") != std::string::npos;
    } else if (key == "--versions") {
      const auto parts = split(value, ',');
      if (parts.size() != 3) { std::cerr << "dongle-sim: --versions needs three versions\n"; return 2; }
      config.versions = {parse_version(parts[0]), parse_version(parts[1]), parse_version(parts[2])};
    } else {
      std::cerr << "dongle-sim: unknown option " << key << "\n";
      return 2;
    }
  }
  if (config.ports_file.empty()) {
    std::cerr << "dongle-sim: --ports-file is required\n";
    return 2;
  }
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  Simulator sim(config);
  sim.plug();
  std::cout << sim.port_name() << std::endl;
  if (!script.empty()) return run_script(sim, script);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}
