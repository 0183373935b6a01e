#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "device/external_state/watcher.hpp"

namespace tessaron::device {
namespace {

using std::chrono::milliseconds;

const MonotonicTime kTickTime = MonotonicTime(std::chrono::hours(5));
MonotonicTime fixed_clock() { return kTickTime; }

// A clock that counts how often the watcher looked at it: once or more per tick.
std::atomic<int> g_clock_reads{0};
MonotonicTime counting_clock() {
  ++g_clock_reads;
  return kTickTime;
}

class FakeProcesses final : public ProcessLister {
 public:
  std::vector<std::string> executable_names() override {
    ++calls;
    if (state && !reader.joinable()) {
      // Another thread reads the state meanwhile, as a device task does: it must not
      // wait for the listing (if it does, it is joined once the watcher lets go).
      std::promise<void> done;
      auto read = done.get_future();
      reader = std::thread([this, done = std::move(done)]() mutable {
        (void)state->read()->is_vrchat_running;
        done.set_value();
      });
      read_while_listing = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }
    return {"VRChat.exe", "vrserver", "Tracker.exe"};
  }
  ~FakeProcesses() {
    if (reader.joinable()) reader.join();
  }
  int calls = 0;
  SharedExternalState state;
  std::thread reader;
  bool read_while_listing = false;
};

void spawn_watcher(boost::asio::io_context& io, const SharedExternalState& state, ProcessLister& processes,
                   MonotonicClock clock, std::chrono::milliseconds period) {
  boost::asio::co_spawn(io, run_external_state_watcher(state, prelude::Interval(io.get_executor(), period), processes, clock),
                        boost::asio::detached);
}

TEST(ExternalStateWatcher, FirstTickRefreshesAtOnce) {
  auto state = std::make_shared<prelude::RwLocked<ExternalState>>();
  {
    auto initial = state->write();
    initial->watched_processes = {{"tracker.exe", false}};
    initial->osc_receive_times = {kTickTime - milliseconds(3001), kTickTime - milliseconds(3000)};
    note_process_facts_asked(*initial, kTickTime - std::chrono::seconds(2));  // a page asked
  }
  FakeProcesses processes;
  processes.state = state;
  boost::asio::io_context io;
  boost::asio::co_spawn(
      io, run_external_state_watcher(state, prelude::Interval(io.get_executor(), std::chrono::seconds(1)), processes,
                                     fixed_clock),
      boost::asio::detached);
  while (processes.calls == 0) io.run_one();
  processes.reader.join();

  auto refreshed = state->read();
  EXPECT_TRUE(refreshed->is_vrchat_running);
  EXPECT_TRUE(refreshed->is_steamvr_running);
  EXPECT_TRUE(refreshed->watched_processes.at("tracker.exe"));
  EXPECT_EQ(refreshed->osc_receive_times, std::deque<MonotonicTime>{kTickTime - milliseconds(3000)});
  EXPECT_TRUE(processes.read_while_listing) << "the processes are listed before the state is locked";
}

TEST(ExternalStateWatcher, NobodyAskingNoProcessIsListedAndOldFactsAreForgotten) {
  auto state = std::make_shared<prelude::RwLocked<ExternalState>>();
  {
    auto initial = state->write();
    initial->is_vrchat_running = true;  // from a refresh while VRChat was asked about
    initial->watched_processes = {{"tracker.exe", true}};
    initial->osc_receive_times = {kTickTime - milliseconds(3001)};
    note_process_facts_asked(*initial, kTickTime - kProcessFactsWantedFor);  // too long ago
  }
  FakeProcesses processes;
  boost::asio::io_context io;
  g_clock_reads = 0;
  spawn_watcher(io, state, processes, counting_clock, milliseconds(1));
  while (g_clock_reads < 10) io.run_one();  // several ticks
  EXPECT_EQ(processes.calls, 0);
  {
    auto forgotten = state->read();
    EXPECT_FALSE(forgotten->is_vrchat_running);
    EXPECT_FALSE(forgotten->watched_processes.at("tracker.exe"));
    EXPECT_TRUE(forgotten->osc_receive_times.empty()) << "old arrivals still go";
  }

  // Asked again (a binding set tied to VRChat): the next tick lists the processes.
  EXPECT_FALSE(answer_external_state_query(*state->read(), ExternalStateQuery::VrChatRunning, kTickTime));
  while (processes.calls == 0) io.run_one();
  EXPECT_TRUE(state->read()->is_vrchat_running);
}

}  // namespace
}  // namespace tessaron::device
