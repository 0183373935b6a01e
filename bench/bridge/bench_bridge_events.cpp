// One page on the event socket: the time and process CPU from emitting an event to
// the page holding the whole message, for the sizes an app-config event takes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include "assets/asset_store.hpp"
#include "bridge/server.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using namespace tessaron;

void BM_EventToPage(benchmark::State& state) {
  asio::io_context context;
  auto guard = asio::make_work_guard(context);
  bridge::KeyRing keys;
  bridge::EventHub events;
  bridge::FacilityRegistry facilities;
  bridge::Server server(context, assets::embedded_store(), keys, events, facilities, nullptr);
  const auto port = server.start().value();
  const std::string key = keys.issue("main");
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([&] { context.run(); });

  asio::io_context client_io;
  beast::websocket::stream<asio::ip::tcp::socket> page(client_io);
  page.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
  page.read_message_max(0);
  page.handshake("127.0.0.1:" + std::to_string(port), "/__bridge/events");
  page.write(asio::buffer(boost::json::serialize(boost::json::object{{"key", key}})));
  // Subscribed once an event arrives: until then emit small ones from another thread.
  std::atomic<bool> subscribed{false};
  std::thread probe([&] {
    while (!subscribed) {
      events.emit_json("probe", "null");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  beast::flat_buffer buffer;
  page.read(buffer);
  subscribed = true;
  probe.join();
  // Drain what the probe sent after the first one: the last probe precedes the first measured event.
  events.emit_json("drained", "null");
  for (;;) {
    buffer.consume(buffer.size());
    page.read(buffer);
    if (beast::buffers_to_string(buffer.data()).find("drained") != std::string::npos) break;
  }

  const std::string payload = boost::json::serialize(boost::json::value(std::string(state.range(0), 'x')));
  for (auto _ : state) {
    events.emit_json("app-config", payload);
    buffer.consume(buffer.size());
    page.read(buffer);
    benchmark::DoNotOptimize(buffer.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(payload.size()));

  page.close(beast::websocket::close_code::normal);
  guard.reset();
  context.stop();
  for (auto& t : threads) t.join();
}
BENCHMARK(BM_EventToPage)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
