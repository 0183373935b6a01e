#include "prelude/change_signal.hpp"

#include <algorithm>

#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tessaron::prelude {

void ChangeSignal::notify() {
  std::lock_guard lock(mutex_);
  // A full channel already holds a wake-up that its task has not taken yet.
  for (const auto& wake : waiting_) wake->try_send(boost::system::error_code{});
}

boost::asio::awaitable<void> ChangeSignal::wait_until(std::function<bool()> condition) {
  // Registered before the first check, so a change right after the check still wakes us.
  auto wake = std::make_shared<Wake>(co_await boost::asio::this_coro::executor, 1);
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(wake);
  }
  // Also leaves the list when the task is destroyed while it waits.
  struct Leave {
    ChangeSignal& signal;
    std::shared_ptr<Wake>& wake;
    ~Leave() { signal.remove(wake); }
  } leave{*this, wake};
  while (!condition()) co_await wake->async_receive(boost::asio::use_awaitable);
}

void ChangeSignal::remove(const std::shared_ptr<Wake>& wake) {
  std::lock_guard lock(mutex_);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), wake), waiting_.end());
}

}  // namespace tessaron::prelude
