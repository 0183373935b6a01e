#pragma once
// One running copy per user: a lock file held for the process's life, and a Unix
// socket beside it through which a second copy hands its arguments and working
// folder to the running one and then ends.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "prelude/result.hpp"

namespace tessaron::platform {

class SingleInstance {
 public:
  using Callback = std::function<void(std::vector<std::string> args, std::string working_dir)>;

  enum class Role { Primary, HandedOver };

  // Takes the lock in dir ("instance.lock", "instance.sock"). When another copy holds
  // it, sends args and working_dir to that copy and answers HandedOver.
  prelude::Result<Role> claim(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              const std::string& working_dir);

  // Primary only: accepts hand-overs on the context; callback runs on one of its threads.
  // After release() it does nothing.
  void listen(boost::asio::io_context& context, Callback callback);

  // Gives up the lock and the socket, so that a new copy can take over (restart); safe
  // from any thread, also while another calls listen().
  void release();

  ~SingleInstance();

 private:
  struct Listener;
  std::mutex mutex_;  // release() comes from a command's thread, listen() from the main thread
  int lock_fd_ = -1;
  int socket_fd_ = -1;
  std::filesystem::path socket_path_;
  std::shared_ptr<Listener> listener_;
};

}  // namespace tessaron::platform
