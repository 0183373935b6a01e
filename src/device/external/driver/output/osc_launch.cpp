/*
 * Binds the OSC sockets at launch and starts the tasks that use them. open_osc_sockets sets up
 * both receiving sides and leaves the output socket in the launch record; spawn_output_loop has to
 * come after it, because it takes that socket out and gives it to the output loop. A receiving
 * socket that cannot be bound does not stop the launch.
 */
#include "device/external/driver/output/osc_launch.hpp"

#include "app_log/log.hpp"
#include "device/external/driver/output/osc_receivers.hpp"
#include "device/external/driver/output/output_loop.hpp"
#include "ipc/osc/oscquery.hpp"
#include "ipc/osc/receiver.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external {
namespace {

constexpr std::string_view kTarget = "tessaron::ipc::osc";

std::optional<ipc::osc::Udp::socket> bind_receive_socket(const boost::asio::any_io_executor& executor,
                                                         std::string_view address, std::string_view failure) {
  auto socket = ipc::osc::bind_udp_socket(executor, address);
  if (socket) return std::move(socket).value();
  app_log::warn(kTarget, "{} on {}: {}; its OSC receiver stays off", failure, address, socket.error().message);
  return std::nullopt;
}

}  // namespace

prelude::Result<void> open_osc_sockets(OscLaunch& launch, const SharedDeviceList& devices, bool is_vrc_osc_enabled,
                                       const boost::asio::any_io_executor& executor, std::string_view receive_address) {
  auto receive = bind_receive_socket(executor, receive_address, "Failed to create UdpSocket");
  auto vrchat = bind_receive_socket(executor, "0.0.0.0:0", "Failed to create UdpSocket for VRC");
  if (is_vrc_osc_enabled && vrchat) {
    app_log::info(kTarget, "Setup FennickOSC");
    boost::system::error_code ec;
    // The system chose this port, so it is read back from the bound socket. It has to be read
    // before the socket is moved into its receiver below.
    const auto port = vrchat->local_endpoint(ec).port();
    if (ec) return prelude::Error{ec.message()};
    boost::asio::co_spawn(executor, ipc::osc::run_oscquery_service(port), [](std::exception_ptr e) {
      if (e) prelude::report_task_exception(e);
    });
  }
  if (receive) ipc::osc::spawn_osc_receiver(std::move(*receive), product_osc_handler(devices));
  if (vrchat) ipc::osc::spawn_osc_receiver(std::move(*vrchat), vrchat_osc_handler());
  auto output = ipc::osc::bind_udp_socket(executor, "0.0.0.0:0");
  if (!output) return prelude::make_error("Failed to create UdpSocket: {}", output.error().message);
  launch.output_socket.emplace(std::move(output).value());
  return {};
}

// Does nothing when no output socket is held, as after a failed open or an earlier call.
void spawn_output_loop(OscLaunch& launch, const SharedDeviceList& devices, vr::SharedVrTickSink vr_ticks) {
  if (!launch.output_socket) return;
  prelude::spawn_device(run_output_loop(devices, std::move(*launch.output_socket), std::move(vr_ticks)));
  // An optional that was moved from still holds a value; without the reset a second call would
  // pass the check above and start a loop on a moved-from socket.
  launch.output_socket.reset();
}

}  // namespace tessaron::device::external
