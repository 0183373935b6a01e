// Bytes on the bridge's port as any local program may send them, through what the server
// does before a command runs: the request header is parsed within its limit and judged
// (Host, Origin, key), and only then the body is read and an invoke body read as a call.
// The first byte chooses between a request stream and an event socket's first message.
// "@key@" in the input stands for the key of a window, so that the fuzzer reaches past
// the key check from seeds without knowing this run's random key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/buffer.hpp>

#include "bridge/request_rules.hpp"

namespace {

using namespace tessaron::bridge;
namespace http = boost::beast::http;

constexpr std::uint16_t kPort = 4100;

// The key ring of a running program with one window.
struct Window {
  KeyRing keys;
  std::string key = keys.issue("main");
};
const Window& window() {
  static const Window main_window;
  return main_window;
}
const KeyRing& keys() { return window().keys; }

std::string with_key(std::string_view input) {
  const std::string& key = window().key;
  std::string out(input);
  for (auto at = out.find("@key@"); at != std::string::npos; at = out.find("@key@", at + key.size())) {
    out.replace(at, 5, key);
  }
  return out;
}

// Feeds the bytes left to the parser until it has parsed the header, or the whole message
// when `whole`; false once the bytes fail it. Bytes that end early leave it wanting more.
bool feed(RequestParser& parser, std::string_view& rest, bool whole) {
  while (!rest.empty() && !(whole ? parser.is_done() : parser.is_header_done())) {
    boost::system::error_code ec;
    const std::size_t used = parser.put(boost::asio::buffer(rest.data(), rest.size()), ec);
    rest.remove_prefix(used);
    if (ec == http::error::need_more) return true;
    if (ec) return false;
    if (used == 0) return true;
  }
  return true;
}

// One request stream: each request is judged on its header, then its body is read and,
// for an invocation, read as a call; the stream goes on while requests keep it alive.
void serve(std::string_view bytes) {
  while (!bytes.empty()) {
    RequestParser parser;
    set_request_limits(parser);
    if (!feed(parser, bytes, false) || !parser.is_header_done()) return;
    if (refuse_on_header(parser, kPort, keys())) return;
    if (!feed(parser, bytes, true)) return;
    if (!parser.is_done()) {
      boost::system::error_code ec;
      parser.put_eof(ec);  // the peer closed the connection here
      if (ec || !parser.is_done()) return;
    }
    const Request request = parser.release();
    if (request.target() == kInvokePath) {
      auto label = key_label(request, keys());
      if (!label) __builtin_trap();  // refused on the header already
      (void)read_invocation(std::move(*label), request.body());
    }
    if (!request.keep_alive()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string input = with_key(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (data[0] % 2 == 0) {
    serve(input);
  } else if (input.size() <= kHelloLimit) {
    (void)hello_label(input, keys());
  }
  return 0;
}
