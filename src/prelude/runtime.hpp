#pragma once
// The task runtime: one io_context run by a pool of worker threads, the device runtime
// run by one thread of its own, a separate blocking pool for model scoring, file writes
// and child processes, and the periodic-tick helper shared by every periodic task.
#include <chrono>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tessaron::prelude {

namespace asio = boost::asio;

// The runtime's io_context; created on first use, run once start_runtime() is called.
asio::io_context& runtime();
// The device runtime: the device side's frequent, short handlers (serial reads and
// writes, the device cycles, the outputs, the VR link) on one thread. A pool hands the
// reactor to another thread on every event, which made each of the devices' hundreds of
// events a second cost several thread switches; on one thread each costs one wake-up.
// Nothing run on it may block or run long: that waits on the blocking pool.
asio::io_context& device_runtime();
// Starts the worker threads (at least 4) and the device runtime's thread once; later
// calls do nothing.
void start_runtime(unsigned worker_count = 4);
// The pool for blocking work; created on first use.
asio::thread_pool& blocking_pool();
// How many threads the blocking pool runs.
unsigned blocking_pool_size();

// Logs a task that ended with an exception; tasks themselves report through results.
void report_task_exception(std::exception_ptr error) noexcept;

// Spawns a task on the context; it runs detached.
template <class Awaitable>
void spawn_on(asio::io_context& context, Awaitable&& task) {
  asio::co_spawn(context, std::forward<Awaitable>(task), [](std::exception_ptr e) {
    if (e) report_task_exception(e);
  });
}

// Spawns a task on the runtime; it runs detached.
template <class Awaitable>
void spawn(Awaitable&& task) {
  spawn_on(runtime(), std::forward<Awaitable>(task));
}

// Spawns a task on the device runtime; it runs detached.
template <class Awaitable>
void spawn_device(Awaitable&& task) {
  spawn_on(device_runtime(), std::forward<Awaitable>(task));
}

// Runs f on the blocking pool and resumes the calling task with its result.
template <class F>
asio::awaitable<std::invoke_result_t<F&>> run_blocking(F f) {
  using R = std::invoke_result_t<F&>;
  co_return co_await asio::co_spawn(
      blocking_pool(),
      [f = std::move(f)]() mutable -> asio::awaitable<R> {
        if constexpr (std::is_void_v<R>) {
          f();
          co_return;
        } else {
          co_return f();
        }
      },
      asio::use_awaitable);
}

// What an interval does with the ticks a caller missed while it was held up.
enum class MissedTicks {
  Burst,  // they complete one after another without delay, none skipped
  Delay,  // they are dropped: the late tick completes at once and the next on the grid's
          // next point after it
};

// When the first tick completes.
enum class FirstTick {
  AtOnce,
  // At the next multiple of the period on the clock: intervals of one period then tick
  // together and share their thread's wake-ups.
  OnGrid,
};

// Periodic ticks: the first tick completes at once (or on the grid); each next deadline
// is the previous deadline plus the period. Once a whole period has been missed, Burst
// makes the late ticks up and Delay drops them, going on at the next deadline after now.
template <class Clock = std::chrono::steady_clock>
class BasicInterval {
 public:
  using Timer = asio::basic_waitable_timer<Clock>;

  BasicInterval(asio::any_io_executor executor, typename Clock::duration period,
                MissedTicks missed = MissedTicks::Burst, FirstTick first = FirstTick::AtOnce)
      : timer_(std::move(executor)), period_(period), next_(first_deadline(period, first)), missed_(missed) {}

  asio::awaitable<void> tick() {
    // Delay: a caller held up beyond the next deadline gets its tick at once; a tick that
    // completes a whole period late (a stalled runtime) drops the deadlines it passed. Either
    // way the next tick stays on the interval's own grid (its first deadline plus whole
    // periods), so intervals that share a grid go on ticking in one wake-up.
    if (missed_ == MissedTicks::Delay) next_ = latest_deadline_passed(next_, Clock::now());
    timer_.expires_at(next_);
    next_ += period_;
    co_await timer_.async_wait(asio::use_awaitable);
    if (missed_ == MissedTicks::Delay && Clock::now() >= next_) next_ = latest_deadline_passed(next_, Clock::now()) + period_;
  }

  typename Clock::duration period() const { return period_; }

 private:
  // The last grid point at or before `now` counting from `deadline`, or `deadline` itself
  // when it has not passed.
  typename Clock::time_point latest_deadline_passed(typename Clock::time_point deadline,
                                                    typename Clock::time_point now) const {
    if (now < deadline || period_ <= Clock::duration::zero()) return deadline;
    return deadline + (now - deadline) / period_ * period_;
  }

  static typename Clock::time_point first_deadline(typename Clock::duration period, FirstTick first) {
    using Duration = typename Clock::duration;
    const auto now = Clock::now();
    if (first == FirstTick::AtOnce || period <= Duration::zero()) return now;
    const Duration since_epoch = now.time_since_epoch();
    const auto periods = since_epoch / period + (since_epoch % period == Duration::zero() ? 0 : 1);
    return typename Clock::time_point(periods * period);
  }

  Timer timer_;
  typename Clock::duration period_;
  typename Clock::time_point next_;
  MissedTicks missed_;
};

using Interval = BasicInterval<>;

// How often a fast loop with nothing to do looks again whether it has: the slow pace at
// which it idles (an idle program stays idle).
inline constexpr std::chrono::milliseconds kIdleLook{500};

// Resumes the calling task after the duration.
asio::awaitable<void> sleep_for(std::chrono::steady_clock::duration duration);

// Completes once busy() holds, asking at once and then every `every`.
asio::awaitable<void> poll_until(std::function<bool()> busy, std::chrono::steady_clock::duration every);

// An interval on the executor of the calling task.
inline asio::awaitable<Interval> make_interval(std::chrono::steady_clock::duration period,
                                               MissedTicks missed = MissedTicks::Burst,
                                               FirstTick first = FirstTick::AtOnce) {
  co_return Interval(co_await asio::this_coro::executor, period, missed, first);
}

}  // namespace tessaron::prelude
