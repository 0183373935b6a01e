#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "device/external_state/watcher.hpp"

namespace tessaron::device {
namespace {

using std::chrono::milliseconds;

const MonotonicTime kTickTime = MonotonicTime(std::chrono::hours(5));
MonotonicTime fixed_clock() { return kTickTime; }

class FakeProcesses final : public ProcessLister {
 public:
  std::vector<std::string> executable_names() override {
    ++calls;
    return {"VRChat.exe", "vrserver", "Tracker.exe"};
  }
  int calls = 0;
};

TEST(ExternalStateWatcher, FirstTickRefreshesAtOnce) {
  auto state = std::make_shared<prelude::RwLocked<ExternalState>>();
  {
    auto initial = state->write();
    initial->watched_processes = {{"tracker.exe", false}};
    initial->osc_receive_times = {kTickTime - milliseconds(3001), kTickTime - milliseconds(3000)};
  }
  FakeProcesses processes;
  boost::asio::io_context io;
  boost::asio::co_spawn(
      io, run_external_state_watcher(state, prelude::Interval(io.get_executor(), std::chrono::seconds(1)), processes,
                                     fixed_clock),
      boost::asio::detached);
  while (processes.calls == 0) io.run_one();

  auto refreshed = state->read();
  EXPECT_TRUE(refreshed->is_vrchat_running);
  EXPECT_TRUE(refreshed->is_steamvr_running);
  EXPECT_TRUE(refreshed->watched_processes.at("tracker.exe"));
  EXPECT_EQ(refreshed->osc_receive_times, std::deque<MonotonicTime>{kTickTime - milliseconds(3000)});
}

}  // namespace
}  // namespace tessaron::device
