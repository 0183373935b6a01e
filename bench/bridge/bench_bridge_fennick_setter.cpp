// One first-generation glove setter's round trip over the bridge, from the page's
// request to the whole reply in hand: the dispatcher reads the arguments, writes the
// entry line, finds the device in the registry, changes its context and queues the
// persist. Compare with bench_bridge_invoke, whose command answers at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "assets/asset_store.hpp"
#include "bridge/server.hpp"
#include "command/core/dispatcher.hpp"
#include "command/fennick_commands.hpp"
#include "device/device_manager.hpp"
#include "prelude/runtime.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace tessaron;

// The setter is asynchronous: nothing of it runs on the main thread.
class NoMainThread final : public command::MainThreadExecutor {
 public:
  void post(std::function<void()>) override { std::abort(); }
};

void BM_FennickSetterRoundTrip(benchmark::State& state) {
  prelude::start_runtime();
  auto parts = device::fennick::new_fennick_device_parts(
      "DEV1", std::make_shared<prelude::MutexLocked<device::fennick::FennickContext>>(
                  device::fennick::new_fennick_context("DEV1")));
  const auto events = parts.events;
  device::device_manager()->lock()->devices->lock()->devices.push_back(device::FennickDevice{std::move(parts)});

  NoMainThread main_thread;
  command::Dispatcher dispatcher(main_thread, command::fennick_command_bindings());
  asio::io_context context;
  auto guard = asio::make_work_guard(context);
  bridge::KeyRing keys;
  bridge::EventHub hub;
  bridge::FacilityRegistry facilities;
  bridge::Server server(context, assets::embedded_store(), keys, hub, facilities,
                        [&](bridge::Invocation& invocation, bridge::Responder& responder) {
                          command::CommandCall call{invocation.command, std::move(invocation.args),
                                                    invocation.window_label, nullptr, std::move(responder)};
                          if (dispatcher.handle_invoke(call)) return true;
                          responder = std::move(call.respond);
                          return false;
                        });
  const auto port = server.start().value();
  const std::string key = keys.issue("main");
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([&] { context.run(); });

  asio::io_context client_io;
  asio::ip::tcp::socket socket(client_io);
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  http::request<http::string_body> request(http::verb::post, "/__bridge/invoke", 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  request.set("X-Tessaron-Key", key);
  request.set(http::field::content_type, "application/json");
  request.keep_alive(true);
  request.body() =
      R"({"cmd":"fennick_set_trigger_threshold","args":{"id":"DEV1","isLeft":true,"threshold":0.4}})";
  request.prepare_payload();
  beast::flat_buffer buffer;
  std::size_t calls = 0;
  for (auto _ : state) {
    http::write(socket, request);
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    benchmark::DoNotOptimize(response.body().size());
    // No device task drains the persists here: the queue is emptied as it would be.
    if (++calls % 1024 == 0) events->lock()->clear();
  }

  socket.close();
  guard.reset();
  context.stop();
  for (auto& t : threads) t.join();
  device::device_manager()->lock()->devices->lock()->devices.clear();
}

BENCHMARK(BM_FennickSetterRoundTrip)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
