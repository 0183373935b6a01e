/*
 * Judges requests and socket messages by their contents alone, with no input or output of its own.
 * The limits must be set before the header is read; refuse_on_header then decides whether the body
 * is worth reading, and narrows its limit for plain targets. The JSON readers give nullopt for
 * malformed text and wrong types alike, so callers need not tell them apart.
 */
#include "bridge/request_rules.hpp"

#include <boost/json/parse.hpp>

#include "bridge/request_guard.hpp"

namespace tessaron::bridge {

namespace http = boost::beast::http;
namespace json = boost::json;

namespace {

bool has_allowed_host_and_origin(const Request& request, std::uint16_t port) {
  auto origin = request.find(http::field::origin);
  // Presence is kept apart from the text, so an Origin that is sent but empty is compared and
  // refused, not taken for an absent one.
  const bool has_origin = origin != request.end();
  const std::string_view origin_text = has_origin ? std::string_view(origin->value()) : std::string_view{};
  return is_allowed_request(std::string_view(request[http::field::host]), origin_text, has_origin, port);
}

}  // namespace

void set_request_limits(RequestParser& parser) {
  parser.header_limit(kHeaderLimit);
  parser.body_limit(kBodyLimit);  // a larger declared length fails at the header
}

std::optional<http::status> refuse_on_header(RequestParser& parser, std::uint16_t port, const KeyRing& keys) {
  const Request& header = parser.get();
  // A look-up by name gives just one field, so a second Host would go unchecked. A missing Host
  // reads as empty text and is forbidden below.
  if (header.count(http::field::host) > 1) return http::status::bad_request;
  if (!has_allowed_host_and_origin(header, port)) return http::status::forbidden;
  if (header.target() != kInvokePath) {
    // The header was parsed under the 16 MiB limit, so a declared 100,000 bytes gets this far and
    // is refused here. A chunked body declares no length, counts as 0 and is held by the lowered
    // limit while it is read.
    if (parser.content_length().value_or(0) > kPlainBodyLimit) return http::status::payload_too_large;
    parser.body_limit(kPlainBodyLimit);
    return std::nullopt;
  }
  if (header.method() != http::verb::post) return http::status::method_not_allowed;
  if (!key_label(header, keys)) return http::status::unauthorized;
  return std::nullopt;
}

std::optional<std::string> key_label(const Request& request, const KeyRing& keys) {
  auto key = request.find(kKeyHeader);
  if (key == request.end()) return std::nullopt;
  return keys.label_of(key->value());
}

std::optional<Invocation> read_invocation(std::string window_label, std::string_view body) {
  boost::system::error_code parse_error;
  json::value value = json::parse(body, parse_error);
  const json::object* call = value.if_object();
  if (parse_error || call == nullptr) return std::nullopt;
  const json::value* command = call->if_contains("cmd");
  if (command == nullptr || !command->is_string()) return std::nullopt;
  const json::value* args = call->if_contains("args");
  // Absent args become JSON null, the same as an explicit null.
  return Invocation{std::move(window_label), std::string(command->get_string()), args ? *args : json::value()};
}

std::optional<std::string> hello_label(std::string_view message, const KeyRing& keys) {
  boost::system::error_code parse_error;
  json::value hello = json::parse(message, parse_error);
  const json::object* fields = hello.if_object();
  const json::value* key = fields ? fields->if_contains("key") : nullptr;
  if (parse_error || key == nullptr || !key->is_string()) return std::nullopt;
  return keys.label_of(key->get_string());
}

std::optional<bool> page_hidden(std::string_view message) {
  boost::system::error_code parse_error;
  json::value said = json::parse(message, parse_error);
  const json::object* fields = said.if_object();
  const json::value* hidden = fields ? fields->if_contains("hidden") : nullptr;
  if (parse_error || hidden == nullptr || !hidden->is_bool()) return std::nullopt;
  return hidden->get_bool();
}

}  // namespace tessaron::bridge
