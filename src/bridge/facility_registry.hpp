#pragma once
// The shell's facility commands by full name ("plugin:window|minimize"), checked
// against the calling window's grants before they run.
#include <functional>
#include <map>
#include <string>

#include "bridge/invocation.hpp"

namespace tessaron::bridge {

class FacilityRegistry {
 public:
  using Handler = std::function<void(Invocation&, Responder&)>;

  void add(std::string command, Handler handler);

  // Refuses a command the window holds no grant for with the refusal text, and a
  // granted one that no facility implements as not found.
  void dispatch(Invocation& call, Responder& responder) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace tessaron::bridge
