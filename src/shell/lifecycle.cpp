/*
 * Carries exit and restart requests through callbacks handed in beforehand. A restart first runs
 * its preparation, spawns the executable and then takes the same exit path, hooks included. The
 * mutex is held just while callbacks are stored or copied; they run after it is released, so one
 * may call back into this object without deadlock.
 */
#include "shell/lifecycle.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cstring>

#include "app_log/log.hpp"

extern char** environ;

namespace tessaron::shell {
namespace {
constexpr std::string_view kTarget = "tessaron::shell";
}

Lifecycle::Lifecycle(Exit exit, std::string executable)
    : exit_(std::move(exit)), executable_(std::move(executable)) {}

void Lifecycle::add_hook(Hook hook) {
  std::lock_guard guard(lock_);
  hooks_.push_back(std::move(hook));
}

void Lifecycle::set_before_restart(BeforeRestart before) {
  std::lock_guard guard(lock_);
  before_restart_ = std::move(before);
}

void Lifecycle::request_exit(std::optional<int> code) {
  ExitRequest request{code};
  std::vector<Hook> hooks;
  {
    std::lock_guard guard(lock_);
    hooks = hooks_;
  }
  // The remaining hooks still run after one prevents the exit, and all share this one request.
  for (auto& hook : hooks) hook(request);
  if (request.prevented) return;
  exit_(request.code.value_or(0));
}

void Lifecycle::request_restart(const std::vector<std::string>& argv) {
  BeforeRestart before;
  {
    std::lock_guard guard(lock_);
    before = before_restart_;
  }
  if (before) before();
  std::vector<char*> args;
  // These pointers borrow argv's strings; posix_spawn needs the closing null to find the end.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The new instance keeps only the standard streams: the bridge's sockets would
  // otherwise hold this instance's port and its pages' connections open.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = 0;
  int error = ::posix_spawn(&child, executable_.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) app_log::error(kTarget, "restart failed: {}", std::strerror(error));
  request_exit(0);
}

}  // namespace tessaron::shell
