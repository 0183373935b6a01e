// One output tick with two second-generation gloves, the first the main controller, and
// every output on, sending to listeners on loopback: the copy under the device list's
// lock, the product protocol's sender tasks (to one registered client), the building of
// the VMC, VRChat and MotionBuilder packets and the sending of the VMC and MotionBuilder ones.
// And the unit cost of one datagram on loopback: one sendto of a VRChat parameter, as the
// floor of the outputs' work counts it, and the same datagrams sent a tick's worth at a time.
#include <atomic>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "device/external/codec/product_osc/clients.hpp"
#include "device/external/driver/output/output_tick.hpp"
#include "device/test_devices.hpp"
#include "ipc/osc/datagram_batch.hpp"
#include "prelude/runtime.hpp"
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
  device::external::product_osc::connect_hc_client(device::external::product_osc::hc_clients(), "127.0.0.1", client.port());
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
  device::external::product_osc::disconnect_hc_client(device::external::product_osc::hc_clients(), "127.0.0.1", client.port());
}
BENCHMARK(BM_OutputTickTwoGloves)->Unit(benchmark::kMicrosecond);

// A loopback listener that a thread of its own drains, as a receiving program would, so
// that the benchmark's thread pays for the sends alone (its CPU time is what is reported).
class DrainedListener {
 public:
  DrainedListener() : reader_([this] {
    while (!stop_) (void)listener_.receive();
  }) {}
  ~DrainedListener() {
    stop_ = true;
    reader_.join();
  }
  ipc::osc::Udp::endpoint endpoint() const {
    return {boost::asio::ip::make_address_v4("127.0.0.1"), listener_.port()};
  }

 private:
  test_support::UdpListener listener_{std::chrono::milliseconds(20)};
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

const ipc::osc::OscMessage kParameter{"/avatar/parameters/LHIndex1", {0.25f}};  // 36 bytes

void BM_SendOneDatagram(benchmark::State& state) {
  DrainedListener listener;
  boost::asio::io_context io;
  auto socket = ipc::osc::bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  const auto bytes = ipc::osc::encode_osc_message(kParameter).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ipc::osc::send_datagram(socket, listener.endpoint(), bytes));
  }
}
BENCHMARK(BM_SendOneDatagram);

// Per datagram: encoded into the reused batch and sent `range(0)` at a time with sendmmsg.
void BM_SendDatagramsBatched(benchmark::State& state) {
  DrainedListener listener;
  boost::asio::io_context io;
  auto socket = ipc::osc::bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  ipc::osc::DatagramBatch batch;
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    batch.clear();
    for (std::size_t i = 0; i < count; ++i) (void)batch.add(kParameter);
    batch.send(socket, listener.endpoint(), [](std::string_view) {});
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SendDatagramsBatched)->Arg(1)->Arg(34);

}  // namespace
