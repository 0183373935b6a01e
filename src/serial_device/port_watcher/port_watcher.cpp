#include "serial_device/port_watcher/port_watcher.hpp"

#include <algorithm>
#include <thread>

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::serial_device::port_watcher {
namespace {

using namespace communicator;

constexpr std::string_view kTarget = "tessaron::serial_device";
constexpr std::string_view kCommunicatorTarget = "tessaron::serial_device::communicator";
constexpr auto kOpenRetryWait = std::chrono::milliseconds(30);
constexpr auto kOpenGiveUpAfter = std::chrono::milliseconds(1000);

std::optional<SerialPort> open_with_retries(const std::string& name) {
  const auto first = std::chrono::steady_clock::now();
  for (;;) {
    if (std::chrono::steady_clock::now() - first >= kOpenGiveUpAfter) return std::nullopt;
    if (auto port = SerialPort::open(name)) return std::move(port).value();
    std::this_thread::sleep_for(kOpenRetryWait);
  }
}

struct OpenedDevice {
  SerialDevice device;
  std::string serial_number;
  SerialDeviceKind kind;
};

bool is_known(const std::vector<SerialPortEntry>& known, const std::string& serial_number) {
  return std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.serial_number == serial_number; });
}

// Takes the known ports that are gone out of the list, each with its "Port removed" line;
// the others keep their order.
template <class IsGone>
void remove_ports(std::vector<SerialPortEntry>& known, IsGone is_gone) {
  std::erase_if(known, [&](const SerialPortEntry& entry) {
    if (!is_gone(entry)) return false;
    app_log::info(kTarget, "Port removed: {}", entry.port_name);
    return true;
  });
}

// A removed device's dongle that is still listed was unplugged and plugged in again
// within one tick, or its listing has not caught up with the unplug yet: forgetting its
// port, as removed, lets the next tick open it anew if it is there.
void forget_ports_of(std::vector<SerialPortEntry>& known, const std::vector<std::string>& serial_numbers) {
  remove_ports(known, [&](const SerialPortEntry& entry) {
    return std::find(serial_numbers.begin(), serial_numbers.end(), entry.serial_number) != serial_numbers.end();
  });
}

}  // namespace

boost::asio::awaitable<void> watch_serial_ports_tick(PortWatcherHost& host, std::vector<SerialPortEntry>& known_ports) {
  // A port given back may never have been seen to go (a flash that failed within one tick):
  // forgetting it has it opened again below while it is listed.
  forget_ports_of(known_ports, host.returned_ports());
  const auto target = host.installer_target();
  auto listed = list_device_ports(target);
  if (!listed) {
    prelude::warn_on_error(prelude::Result<void>(listed.error()));
    forget_ports_of(known_ports, host.remove_dead_devices());
    co_return;
  }
  const auto& ports = listed.value();

  remove_ports(known_ports, [&](const SerialPortEntry& known) { return !is_known(ports, known.serial_number); });

  std::vector<OpenedDevice> opened;
  for (const auto& port : ports) {
    if (!is_dongle_kind(port.kind) || is_known(known_ports, port.serial_number)) continue;
    app_log::info(kTarget, "Port added: {} ({}, {})", serial_device_kind_name(port.kind), port.serial_number,
                  port.port_name);
    known_ports.push_back(port);
    app_log::info(kCommunicatorTarget, "Create SerialDevice (path: {})", port.port_name);
    auto handle = co_await prelude::run_blocking([&] { return open_with_retries(port.port_name); });
    if (!handle) {
      app_log::info(kCommunicatorTarget, "Failed to create serial_device port ({})", port.port_name);
      known_ports.pop_back();  // tried again on the next tick while it stays listed
      continue;
    }
    app_log::info(kCommunicatorTarget, "Create serial_device port ({})", port.port_name);
    SerialDevice device = co_await prelude::unwrap_or_fatal(SerialDevice::create(std::move(*handle)));
    device.start_reader();
    opened.push_back(OpenedDevice{std::move(device), port.serial_number, port.kind});
  }

  for (auto& device : opened) {
    host.setup_device(std::move(device.device), device.serial_number, device.kind);
    host.select_device_if_none(device.serial_number, device.kind);
  }
  forget_ports_of(known_ports, host.remove_dead_devices());
}

boost::asio::awaitable<void> watch_serial_ports(std::shared_ptr<PortWatcherHost> host) {
  auto interval = co_await prelude::make_interval(kWatchPeriod);
  std::vector<SerialPortEntry> known_ports;
  for (;;) {
    co_await interval.tick();
    co_await watch_serial_ports_tick(*host, known_ports);
  }
}

}  // namespace tessaron::serial_device::port_watcher
