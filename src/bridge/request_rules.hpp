#pragma once
// What the bridge decides on a request's bytes before any command runs, free of sockets:
// the size limits of each part, the refusal that a request header alone earns (so a
// body is read only after Host, Origin and key have passed), the invocation that an
// invoke body names, and the key that an event socket's first message presents.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include "bridge/invocation.hpp"
#include "bridge/key_ring.hpp"

namespace tessaron::bridge {

inline constexpr std::string_view kInvokePath = "/__bridge/invoke";
inline constexpr std::string_view kEventsPath = "/__bridge/events";
inline constexpr std::string_view kKeyHeader = "X-Tessaron-Key";

// An invocation's body (a page's arguments); any other request has no business
// sending more than a little.
inline constexpr std::uint32_t kHeaderLimit = 16 * 1024;
inline constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kPlainBodyLimit = 64 * 1024;
// The event socket's key message; nothing the page sends after it is larger.
inline constexpr std::size_t kHelloLimit = 4 * 1024;
inline constexpr std::size_t kEventReadLimit = 64 * 1024;

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// The header limit, and the body limit that holds until the header is read.
void set_request_limits(RequestParser& parser);
// Why a request whose header the parser has read is refused before its body, if it is;
// when it is not, the parser's body limit is set for its target.
std::optional<boost::beast::http::status> refuse_on_header(RequestParser& parser, std::uint16_t port,
                                                           const KeyRing& keys);
// The label of the window whose key the request carries.
std::optional<std::string> key_label(const Request& request, const KeyRing& keys);
// The command call of an invoke body {"cmd": "...", "args": ...}; none for anything else.
std::optional<Invocation> read_invocation(std::string window_label, std::string_view body);
// The label of the window whose key an event socket's first message {"key": "..."} presents.
std::optional<std::string> hello_label(std::string_view message, const KeyRing& keys);
// Whether a page says it is hidden ({"hidden": true}) or shown ({"hidden": false}) in a
// later message of its event socket; none for anything else.
std::optional<bool> page_hidden(std::string_view message);

}  // namespace tessaron::bridge
