#include "simulator.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <fstream>
#include <optional>
#include <sstream>

#include <boost/json.hpp>

#include "app/file_io/atomic_write.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

using serial_device::communicator::Bytes;
using serial_device::communicator::encode_frame;

Bytes frames_of(const std::vector<Payload>& payloads) {
  Bytes out;
  for (const auto& p : payloads) {
    const Bytes frame = encode_frame(p).value();
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using device::shared::handheld_controller::id_byte;
using device::shared::handheld_controller::RequestId;

// The name a received request is recorded under: the first entry whose id it has and,
// where the entry names one, whose module it writes or queries.
struct RequestKind {
  RequestId id;
  std::optional<ModuleId> module;
  std::string_view name;
};

constexpr auto kRequestKinds = std::to_array<RequestKind>({
    {RequestId::FingerHaptics, {}, "FingerHaptics"},
    {RequestId::BodyHapticsLeft, {}, "BodyHaptics"},
    {RequestId::BodyHapticsRight, {}, "BodyHaptics"},
    {RequestId::RequestPairing, {}, "RequestPairing"},
    {RequestId::RequestDeviceVersion, {}, "RequestDeviceVersion"},
    {RequestId::ModuleWrite, ModuleId::Quorix, "SetQuorixState"},
    {RequestId::ModuleWrite, ModuleId::Sleep, "SetSleepManagerState"},
    {RequestId::ModuleWrite, ModuleId::Led, "SetLedColor"},
    {RequestId::ModuleWrite, {}, "ModuleWrite"},
    {RequestId::ModuleQuery, ModuleId::Quorix, "RequestQuorixState"},
    {RequestId::ModuleQuery, ModuleId::Sleep, "RequestSleepManagerState"},
    {RequestId::ModuleQuery, {}, "ModuleQuery"},
    {RequestId::SetChannel, {}, "SetChannel"},
    {RequestId::Ping, {}, "Ping"},
    {RequestId::Opcode06, {}, "Opcode06Request"},
});

}  // namespace

GloveGeneration generation_of_pid(std::uint16_t pid) {
  using serial_device::communicator::SerialDeviceKind;
  switch (static_cast<SerialDeviceKind>(pid)) {
    case SerialDeviceKind::FennickDongle: return GloveGeneration::First;
    case SerialDeviceKind::VerlaneDongle: return GloveGeneration::Sheet;
    default: return GloveGeneration::Second;
  }
}

version::DeviceVersionSet default_versions(GloveGeneration generation) {
  switch (generation) {
    case GloveGeneration::First: return {{1, 8}, {1, 8}, {1, 8}};
    case GloveGeneration::Sheet: return {{1, 2}, {1, 2}, {1, 2}};
    case GloveGeneration::Second: break;
  }
  return {{1, 0}, {2, 3}, {2, 3}};
}

std::string request_name(const Payload& payload) {
  if (payload.empty()) return "Empty";
  for (const auto& kind : kRequestKinds) {
    if (payload[0] != id_byte(kind.id)) continue;
    if (!kind.module || (payload.size() > 2 && payload[2] == id_byte(*kind.module))) return std::string(kind.name);
  }
  return "Unknown";
}

Simulator::Simulator(SimulatorConfig config)
    : config_(std::move(config)),
      versions_(config_.versions.value_or(default_versions(generation_of_pid(config_.pid)))) {
  for (auto& hand : hands_) hand.generation = generation_of_pid(config_.pid);
  hands_[0].is_left = true;
  hands_[0].connected = config_.left_connected;
  hands_[1].is_left = false;
  hands_[1].connected = config_.right_connected;
  if (!config_.stream_log_file.empty()) stream_log_.open(config_.stream_log_file, std::ios::app);
  thread_ = std::thread([this] { run(); });
}

Simulator::~Simulator() {
  stop_ = true;
  thread_.join();
  if (plugged()) unplug();
}

void Simulator::plug() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("posix_openpt failed");
  // Writes never block while no program has the port open and its buffer is full.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  termios tio{};
  tcgetattr(master, &tio);
  cfmakeraw(&tio);
  tcsetattr(master, TCSANOW, &tio);
  {
    std::lock_guard lock(mutex_);
    master_ = master;
    ++plug_count_;
    port_name_ = ptsname(master);
  }
  write_ports_file(true);
}

void Simulator::unplug() {
  write_ports_file(false);
  std::lock_guard lock(mutex_);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool Simulator::plugged() const {
  std::lock_guard lock(mutex_);
  return master_ >= 0;
}

std::string Simulator::port_name() const {
  std::lock_guard lock(mutex_);
  return port_name_;
}

std::vector<ReceivedRequest> Simulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::uint8_t Simulator::channel() const {
  std::lock_guard lock(mutex_);
  return channel_;
}

std::array<std::uint8_t, 3> Simulator::led_color(bool is_left) const {
  std::lock_guard lock(mutex_);
  return led_[is_left ? 0 : 1];
}

void Simulator::change_hand(bool is_left, const std::function<void(SimulatedHand&)>& change) {
  std::lock_guard order(stream_order_);
  Payload report;
  {
    std::lock_guard lock(mutex_);
    change(hands_[is_left ? 0 : 1]);
    hands_[is_left ? 0 : 1].is_left = is_left;
    ++hand_changes_;
    report = connection_state();
  }
  send({report});
}

void Simulator::set_silent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
}

void Simulator::set_versions(const version::DeviceVersionSet& versions) {
  std::lock_guard lock(mutex_);
  versions_ = versions;
}

SimulatedHand Simulator::hand(bool is_left) const {
  std::lock_guard lock(mutex_);
  return hands_[is_left ? 0 : 1];
}

Payload Simulator::connection_state() const {
  return connection_message(battery_byte(hands_[0]), hands_[0].charging, battery_byte(hands_[1]),
                            hands_[1].charging, channel_);
}

void Simulator::write_ports_file(bool listed) {
  if (config_.ports_file.empty()) return;
  // Other simulated dongles may list themselves in the same file: under a lock of the
  // file's own, keep their entries and replace this dongle's.
  const int lock = ::open((config_.ports_file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + config_.ports_file);
  boost::json::array ports;
  std::ifstream in(config_.ports_file);
  std::stringstream text;
  text << in.rdbuf();
  boost::system::error_code error;
  if (auto listed_now = boost::json::parse(text.str(), error); !error && listed_now.is_array()) {
    for (auto& entry : listed_now.as_array()) {
      const auto* serial = entry.is_object() ? entry.as_object().if_contains("serial") : nullptr;
      if (serial == nullptr || !serial->is_string() || serial->as_string() != config_.serial_number) {
        ports.push_back(std::move(entry));
      }
    }
  }
  if (listed) {
    ports.push_back({{"port_name", port_name()}, {"vid", config_.vid}, {"pid", config_.pid},
                     {"serial", config_.serial_number}});
  }
  // The program re-reads the file every tick: it must never see half of it.
  auto written = app::file_io::write_file_atomically(config_.ports_file, boost::json::serialize(ports));
  ::close(lock);  // ends the lock
  if (!written) throw std::runtime_error(written.error().message);
}

// A full buffer: a stream frame not yet begun is lost, as a dongle's is while its host does
// not read; a begun frame, a reply or a frame the script sends waits for the reader, as USB
// flow control holds a dongle back, so that no frame is cut short and no answer is lost.
void Simulator::write_raw(const std::vector<std::uint8_t>& bytes, WhenFull when_full) {
  constexpr auto kRoomWait = std::chrono::seconds(1);
  std::lock_guard lock(mutex_);
  if (master_ < 0 || silent_) return;
  const auto deadline = std::chrono::steady_clock::now() + kRoomWait;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) return;  // the terminal's other side is gone
    if (done == 0 && when_full == WhenFull::DropUnbegunFrame) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd pfd{master_, POLLOUT, 0};
    ::poll(&pfd, 1, static_cast<int>(left.count()));
  }
}

void Simulator::send(const std::vector<Payload>& payloads) {
  for (const auto& p : payloads) write_raw(encode_frame(p).value());
}

void Simulator::send_with_fault(const std::vector<Payload>& payloads, Fault fault) {
  // Writes are paced and kept small so that no read of the program gathers more than 512 bytes.
  switch (fault) {
    case Fault::BadCrc:
      for (const auto& p : payloads) {
        // A non-zero check is the last stuffed byte before the delimiter: change it.
        Bytes broken = encode_frame(p).value();
        if (serial_device::communicator::crc8(p) != 0) {
          std::uint8_t& check = broken[broken.size() - 2];
          check = (check ^ 0x5A) != 0 ? static_cast<std::uint8_t>(check ^ 0x5A) : 0x01;
          write_raw(broken);
        }
        write_raw(encode_frame(p).value());
        sleep_ms(2);
      }
      return;
    case Fault::EmptyFrame:
      for (const auto& p : payloads) {
        write_raw({0x00});
        write_raw(encode_frame(p).value());
        sleep_ms(2);
      }
      return;
    case Fault::OversizedFrame:
      // 300 bytes before the delimiter, in pieces: the frame is too long, no read is.
      for (const auto& p : payloads) {
        for (int piece = 0; piece < 3; ++piece) {
          write_raw(Bytes(100, 0x11));
          sleep_ms(2);
        }
        write_raw({0x00});
        sleep_ms(2);
        write_raw(encode_frame(p).value());
        sleep_ms(2);
      }
      return;
    case Fault::SplitFrame:
      for (const auto& p : payloads) {
        const Bytes frame = encode_frame(p).value();
        for (std::size_t i = 0; i < frame.size(); i += 3) {
          write_raw(Bytes(frame.begin() + i, frame.begin() + std::min(frame.size(), i + 3)));
          sleep_ms(2);
        }
      }
      return;
    case Fault::ManyFramesInOneWrite:
      for (std::size_t i = 0; i < payloads.size(); i += 8) {
        const std::vector<Payload> group(payloads.begin() + i,
                                         payloads.begin() + std::min(payloads.size(), i + 8));
        write_raw(frames_of(group));
        sleep_ms(10);
      }
      return;
    case Fault::LongRunWithoutDelimiter:
      // More than the reader keeps of an unfinished frame, in pieces.
      for (int piece = 0; piece < 11; ++piece) {
        write_raw(Bytes(100, 0x22));
        sleep_ms(2);
      }
      write_raw({0x00});
      sleep_ms(2);
      send(payloads);
      return;
  }
}

void Simulator::record(const ReceivedRequest& request) {
  if (config_.record_file.empty()) return;
  boost::json::array bytes;
  for (auto b : request.payload) bytes.push_back(b);
  std::ofstream out(config_.record_file, std::ios::app);
  out << boost::json::serialize(boost::json::object{{"request", request.name}, {"bytes", bytes}}) << '\n';
}

void Simulator::handle_payload(const Payload& p) {
  ReceivedRequest request{request_name(p), p};
  std::vector<Payload> replies;
  {
    std::lock_guard lock(mutex_);
    received_.push_back(request);
    const bool is_left = p.size() > 1 && p[1] == device::shared::handheld_controller::side_byte(true);
    const int hand = is_left ? 0 : 1;
    const bool hand_connected = hands_[hand].connected;
    if (request.name == "RequestDeviceVersion") replies.push_back(versions_message(versions_));
    if (request.name == "Ping" && p.size() >= 2) {
      for (const SimulatedHand& h : hands_) {
        if (h.connected && h.answers_pings) {
          replies.push_back(ping_reply_message(h.is_left, p[1], config_.ping_delay_ms));
        }
      }
    }
    if (request.name == "SetChannel" && p.size() >= 2) channel_ = p[1];
    if (request.name == "SetQuorixState" && p.size() >= 5) quorix_enabled_[hand] = p[4] == 1;
    if (request.name == "SetSleepManagerState" && p.size() >= 5) sleep_dur_[hand] = p[4];
    if (request.name == "SetLedColor" && p.size() >= 7) std::copy(p.begin() + 4, p.begin() + 7, led_[hand].begin());
    if (request.name == "RequestQuorixState" && hand_connected) {
      replies.push_back(module_state_message(is_left, ModuleId::Quorix, {static_cast<std::uint8_t>(quorix_enabled_[hand])}));
    }
    if (request.name == "RequestSleepManagerState" && hand_connected) {
      replies.push_back(module_state_message(is_left, ModuleId::Sleep, {sleep_dur_[hand]}));
    }
    // Recorded before the lock goes, once applied: whoever sees the request received, or its
    // line in the record, sees it applied and recorded.
    record(request);
  }
  send(replies);
}

void Simulator::stream_tick(std::uint32_t tick) {
  std::lock_guard order(stream_order_);
  std::vector<Payload> out;
  std::uint64_t hand_changes;
  {
    std::lock_guard lock(mutex_);
    hand_changes = hand_changes_;
    // The hands' connection is reported twice a second at any stream rate: the program
    // takes a hand no report has shown for 3 s as gone.
    const auto report_every = std::max<std::int64_t>(1, std::chrono::milliseconds(500) / config_.stream_period);
    if (tick % report_every == 0) out.push_back(connection_state());
    const auto since_start =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    for (const auto& hand : hands_) {
      if (!hand.connected) continue;
      for (auto& message : hand_stream_messages(hand, config_.pose_schedule, tick, since_start)) {
        out.push_back(std::move(message));
      }
    }
  }
  for (const auto& p : out) write_raw(encode_frame(p).value(), WhenFull::DropUnbegunFrame);
  if (stream_log_.is_open()) {
    const auto written = std::chrono::steady_clock::now().time_since_epoch();
    // Flushed line by line: a reader learns of each tick as soon as it is written.
    stream_log_ << std::chrono::duration_cast<std::chrono::nanoseconds>(written).count() << ' ' << hand_changes
                << std::endl;
  }
}

ssize_t Simulator::read_terminal(std::uint64_t plug, std::span<std::uint8_t> buffer) {
  std::lock_guard lock(mutex_);
  if (plug_count_ != plug || master_ < 0) return 0;
  return ::read(master_, buffer.data(), buffer.size());
}

void Simulator::run() {
  serial_device::communicator::FrameSplitter splitter;
  auto next_stream = std::chrono::steady_clock::now();
  std::uint32_t tick = 0;
  std::uint64_t last_plug = 0;
  while (!stop_) {
    int master;
    std::uint64_t plug;
    {
      std::lock_guard lock(mutex_);
      master = master_;
      plug = plug_count_;
    }
    if (plug != last_plug) {
      // Bytes of an unfinished frame from the previous terminal are gone with it.
      splitter = {};
      last_plug = plug;
    }
    if (master < 0) {
      sleep_ms(2);
      continue;
    }
    pollfd pfd{master, POLLIN, 0};
    if (::poll(&pfd, 1, 1) > 0 && (pfd.revents & POLLIN)) {
      std::uint8_t buffer[512];
      const ssize_t n = read_terminal(plug, buffer);
      if (n > 0) {
        auto split = splitter.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        for (const auto& payload : serial_device::communicator::decode_cobs_frames(split.frames)) {
          handle_payload(payload);
        }
      }
    } else if (pfd.revents & POLLHUP) {
      sleep_ms(1);  // no program has the port open yet
    }
    if (config_.stream_period.count() > 0 && std::chrono::steady_clock::now() >= next_stream) {
      next_stream += config_.stream_period;
      stream_tick(tick++);
    }
  }
}

}  // namespace tessaron::tools::dongle_sim
