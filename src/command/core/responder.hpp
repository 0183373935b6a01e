#pragma once
// The one path of a command's answer, from the command's body to the page's reply: the
// answer is the JSON text the command wrote, handed on as it is and placed in the
// reply's envelope without being parsed again.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <boost/json/value.hpp>

namespace tessaron::command {

// Success with the JSON text of a value, or failure with the JSON text of the error
// value (the command's message, or null).
struct Answer {
  bool ok = false;
  std::string json;
  bool operator==(const Answer&) const = default;
};

// Readable form in test failures.
inline void PrintTo(const Answer& answer, std::ostream* out) {
  *out << (answer.ok ? "ok " : "failed ") << answer.json;
}

// Answers one call exactly once: the first answer wins and later ones are ignored.
// Copies share the call; when the last copy goes without an answer the call fails
// with "Command <name> ended without an answer", so a page never waits forever. May
// be answered from any thread.
class Responder {
 public:
  using Sink = std::function<void(Answer)>;

  Responder(std::string command, Sink sink);

  void operator()(Answer answer) const;
  // For answers made as JSON values (the shell's own facilities): written once here.
  void resolve(const boost::json::value& value) const;
  void reject(const boost::json::value& error) const;
  // For a command that never answers (the process ends, as in restart): the call is
  // left waiting, not failed when the responder goes.
  void leave_unanswered() const;

 private:
  struct Call;
  std::shared_ptr<Call> call_;
};

}  // namespace tessaron::command
