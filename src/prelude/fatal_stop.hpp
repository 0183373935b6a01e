#pragma once
// How a fatal failure in a blocking context stops: by parking the thread for good, or,
// where the thread's owner has asked for it, by unwinding to that owner.
namespace tessaron::prelude {

// What the blocking fatal forms (prelude/error) throw, in place of parking the thread, where the thread's
// owner has asked for it (the task runtime's workers, a command's body on the main
// thread): the fatal path then stops only the work at hand and the thread goes on, so
// the fatal view's own commands (open the log, quit) are still served. Not a
// std::exception, so that no general handler takes it.
struct FatalStop {};

// While one lives, the blocking forms throw FatalStop on this thread.
class UnwindOnFatal {
 public:
  UnwindOnFatal() noexcept;
  ~UnwindOnFatal();
  UnwindOnFatal(const UnwindOnFatal&) = delete;
  UnwindOnFatal& operator=(const UnwindOnFatal&) = delete;

 private:
  bool previous_;
};

// Whether the blocking fatal forms throw FatalStop on this thread.
bool unwinds_on_fatal() noexcept;

}  // namespace tessaron::prelude
