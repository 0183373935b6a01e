#pragma once
// A wake-up for tasks that wait on state another thread changes (a start-up flag, say),
// so that they need not poll it: the changer calls notify() after each change, and a
// waiting task checks its condition again.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

namespace tessaron::prelude {

class ChangeSignal {
 public:
  // Wakes every task in wait_until(); callable from any thread.
  void notify();
  // Completes once condition() holds: at once when it already does, otherwise after a
  // notify() that finds it true. A notify() that comes between the check and the wait
  // is not lost.
  boost::asio::awaitable<void> wait_until(std::function<bool()> condition);

 private:
  using Wake = boost::asio::experimental::concurrent_channel<void(boost::system::error_code)>;
  void remove(const std::shared_ptr<Wake>& wake);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Wake>> waiting_;
};

}  // namespace tessaron::prelude
