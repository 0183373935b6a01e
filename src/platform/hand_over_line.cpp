/*
 * Turns a hand-over into one line of JSON and back, so the sender and the receiver agree on the
 * keys "args" and "cwd".
 */
#include "platform/hand_over_line.hpp"

#include <boost/json.hpp>

namespace tessaron::platform {

namespace json = boost::json;

std::string hand_over_line(const HandOver& hand_over) {
  json::object message{{"args", json::array(hand_over.args.begin(), hand_over.args.end())},
                       {"cwd", hand_over.working_dir}};
  // Serializing escapes newlines inside strings, so the one added here is the only one and marks
  // the end.
  return json::serialize(message) + "\n";
}

HandOver read_hand_over_line(std::string_view line) {
  boost::system::error_code ec;
  json::value message = json::parse(line, ec);
  HandOver out;
  if (ec || !message.is_object()) return out;
  if (auto* list = message.as_object().if_contains("args"); list && list->is_array()) {
    for (const auto& a : list->as_array()) {
      // Other elements are skipped: ["a",1,"b"] gives a, b.
      if (a.is_string()) out.args.emplace_back(a.as_string());
    }
  }
  if (auto* dir = message.as_object().if_contains("cwd"); dir && dir->is_string()) out.working_dir = dir->as_string();
  return out;
}

}  // namespace tessaron::platform
