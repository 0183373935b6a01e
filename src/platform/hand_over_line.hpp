#pragma once
// The line a second copy sends to the running one: its arguments and working folder as
// one JSON object, ended by a newline. Whatever arrives is read leniently: a part that is
// missing or of the wrong type stays empty.
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::platform {

struct HandOver {
  std::vector<std::string> args;
  std::string working_dir;
  bool operator==(const HandOver&) const = default;
};

// {"args":[...],"cwd":"..."} and "\n".
std::string hand_over_line(const HandOver& hand_over);
// The line as received, with or without its newline.
HandOver read_hand_over_line(std::string_view line);

}  // namespace tessaron::platform
