// One output tick with two second-generation gloves, the first the main controller, and
// every output on, sending to listeners on loopback: the copy under the device list's
// lock, the product protocol's sender tasks (to one registered client), the building of
// the VMC, VRChat and MotionBuilder packets and the sending of the VMC and MotionBuilder ones.
#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "device/external/driver/output/output_tick.hpp"
#include "device/test_devices.hpp"
#include "prelude/runtime.hpp"
#include "protocol/hc/clients.hpp"
#include "support/udp_listener.hpp"

namespace {

using namespace tessaron;

void BM_OutputTickTwoGloves(benchmark::State& state) {
  test_support::UdpListener vmc, motionbuilder, client;
  app::config::AppConfig config;
  config.is_vmc_enabled = true;
  config.vmc_port = vmc.port();
  config.is_motionbuilder_enabled = true;
  config.motionbuilder_port = motionbuilder.port();
  // VRChat's packet is built but not sent: its fixed port may belong to a VRChat here.
  app::config::AppConfigStore store(config);
  protocol::hc::connect_hc_client(protocol::hc::hc_clients(), "127.0.0.1", client.port());
  device::DeviceList list;
  list.devices.push_back(device::testing::fennick2_device("SN1"));
  list.devices.push_back(device::testing::fennick2_device("SN2"));
  list.main_handheld_controller_id = "SN1";
  boost::asio::io_context io;
  auto socket = ipc::osc::bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  for (auto _ : state) {
    auto tick = device::external::collect_output_tick(list, store);
    prelude::device_runtime().restart();
    prelude::device_runtime().poll();  // the product protocol's sender tasks
    auto sent = boost::asio::co_spawn(io, device::external::send_output_tick(socket, tick, store), boost::asio::use_future);
    io.restart();
    io.run();
    sent.get();
    benchmark::DoNotOptimize(tick);
  }
  protocol::hc::disconnect_hc_client(protocol::hc::hc_clients(), "127.0.0.1", client.port());
}
BENCHMARK(BM_OutputTickTwoGloves)->Unit(benchmark::kMicrosecond);

}  // namespace
