// One command round trip over the bridge, from the page's request to the whole reply
// in hand, for an answer the size of the configuration. The command's answer reaches
// the reply as the JSON text it wrote; for comparison, the same answer taken as a JSON
// value first (parsed and written again, as the shell's own facilities answer).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "assets/asset_store.hpp"
#include "bridge/server.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace tessaron;

// About 8 KiB of records with the numbers a configuration holds.
std::string configuration_like_answer() {
  boost::json::array hands;
  for (int i = 0; i < 40; ++i) {
    hands.push_back(boost::json::object{{"name", "hand " + std::to_string(i)},
                                        {"threshold", 0.1 * i + 0.05},
                                        {"curve", boost::json::array{0.25, 0.5, 0.75, 1.0 / (i + 3)}},
                                        {"enabled", i % 2 == 0},
                                        {"port", 9000 + i}});
  }
  return boost::json::serialize(boost::json::object{{"hands", hands}});
}

void round_trips(benchmark::State& state, bool as_text) {
  const std::string answer = configuration_like_answer();
  asio::io_context context;
  auto guard = asio::make_work_guard(context);
  bridge::KeyRing keys;
  bridge::EventHub events;
  bridge::FacilityRegistry facilities;
  bridge::Server server(context, assets::embedded_store(), keys, events, facilities,
                        [&](bridge::Invocation&, bridge::Responder& responder) {
                          if (as_text) {
                            responder(bridge::Answer{true, answer});
                          } else {
                            responder.resolve(boost::json::parse(answer));
                          }
                          return true;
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
  request.body() = R"({"cmd":"config_get","args":{}})";
  request.prepare_payload();
  beast::flat_buffer buffer;
  for (auto _ : state) {
    http::write(socket, request);
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    benchmark::DoNotOptimize(response.body().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(answer.size()));

  socket.close();
  guard.reset();
  context.stop();
  for (auto& t : threads) t.join();
}

void BM_InvokeAnswerAsText(benchmark::State& state) { round_trips(state, true); }
void BM_InvokeAnswerAsValue(benchmark::State& state) { round_trips(state, false); }
BENCHMARK(BM_InvokeAnswerAsText)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_InvokeAnswerAsValue)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
