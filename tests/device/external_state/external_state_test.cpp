/*
 * Checks the facts kept about running processes, the VR driver link and the arrival times of OSC
 * messages. refresh_external_state is the periodic step that replaces the process facts and prunes
 * old arrivals, record_osc_arrival adds a time, and answer_external_state_query reads a fact for a
 * given moment. Nearly all tests use a local ExternalState and a fixed time, so they depend
 * neither on each other nor on the real clock.
 */
#include <gtest/gtest.h>

#include "device/external_state/external_state.hpp"

namespace tessaron::device {
namespace {

using std::chrono::milliseconds;
using Q = ExternalStateQuery;

const MonotonicTime kNow = MonotonicTime(std::chrono::hours(10));

// query_external_state takes no state, so it answers from a shared one. This holds only while
// nothing in the test process has filled that state.
TEST(ExternalState, BeforeTheFirstTickEveryFactIsFalse) {
  for (Q query : {Q::SteamVrRunning, Q::VrDriverConnected, Q::VrChatRunning, Q::VrChatOscRecent}) {
    EXPECT_FALSE(query_external_state(query)) << static_cast<int>(query);
  }
}

TEST(ExternalState, SteamVrAndVrChatAreFoundWhateverTheirLetterCase) {
  struct Case {
    std::vector<std::string> processes;
    bool steamvr;
    bool vrchat;
  };
  // Whole names are compared after ignoring case. The server counts with or without ".exe", but
  // "vrchat" needs the suffix, and "vrserver.sh" does not match.
  const std::vector<Case> cases{
      {{"VRChat.exe"}, false, true},
      {{"vrchat.exe", "VRSERVER.EXE"}, true, true},
      {{"vrserver"}, true, false},         // SteamVR's server on Linux
      {{"vrserver.exe"}, true, false},
      {{"vrchat", "vrserver.sh", "vrmonitor"}, false, false},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    ExternalState state;
    state.is_steamvr_running = state.is_vrchat_running = true;  // last tick's facts are replaced
    refresh_external_state(state, c.processes, kNow);
    EXPECT_EQ(answer_external_state_query(state, Q::SteamVrRunning, kNow), c.steamvr) << ::testing::PrintToString(c.processes);
    EXPECT_EQ(answer_external_state_query(state, Q::VrChatRunning, kNow), c.vrchat) << ::testing::PrintToString(c.processes);
    EXPECT_EQ(state.processes, c.processes);
  }
}

TEST(ExternalState, WatchedNamesMatchIgnoringCaseAndStayWhenNotRunning) {
  ExternalState state;
  // "obs" starts as true to show that a missing process turns false and keeps its entry. Keys keep
  // the spelling they were watched under.
  state.watched_processes = {{"Beat Saber.exe", false}, {"obs", true}, {"RESONITE", false}};
  refresh_external_state(state, {"beat saber.exe", "resonite", "bash"}, kNow);
  EXPECT_EQ(state.watched_processes,
            (std::map<std::string, bool>{{"Beat Saber.exe", true}, {"obs", false}, {"RESONITE", true}}));
}

TEST(ExternalState, OscIsRecentBelowOneSecond) {
  struct Case {
    MonotonicTime arrival;
    bool recent;
  };
  // Age is cut to whole milliseconds before it is compared with 1000, so 999,999 µs counts as 999
  // and is still recent.
  const std::vector<Case> cases{
      {kNow - milliseconds(999), true},
      {kNow - std::chrono::microseconds(999'999), true},  // 999 whole milliseconds
      {kNow - milliseconds(1000), false},
      {kNow + milliseconds(50), true},  // later than now counts as 0 ms old
  };
  for (const auto& c : cases) {
    ExternalState state;
    state.osc_receive_times = {kNow - milliseconds(5000), c.arrival};
    EXPECT_EQ(answer_external_state_query(state, Q::VrChatOscRecent, kNow), c.recent)
        << (kNow - c.arrival).count();
  }
  // With no arrivals at all the answer is false.
  EXPECT_FALSE(answer_external_state_query(ExternalState{}, Q::VrChatOscRecent, kNow));
}

TEST(ExternalState, TickDropsArrivalsOlderThanThreeSecondsAndKeepsTheOrder) {
  ExternalState state;
  // The limit uses whole milliseconds too: 3,000,999 µs counts as 3000 and stays, 3001 ms goes.
  // The 4000 ms entry sits behind younger ones, so pruning only from the front would miss it.
  state.osc_receive_times = {kNow - milliseconds(3001), kNow - std::chrono::microseconds(3'000'999),
                             kNow - milliseconds(3000), kNow - milliseconds(4000), kNow - milliseconds(10),
                             kNow + milliseconds(20)};
  refresh_external_state(state, {}, kNow);
  EXPECT_EQ(state.osc_receive_times,
            (std::deque<MonotonicTime>{kNow - std::chrono::microseconds(3'000'999), kNow - milliseconds(3000),
                                       kNow - milliseconds(10), kNow + milliseconds(20)}));
}

TEST(ExternalState, AFloodOfArrivalsKeepsOnlyTheNewest) {
  ExternalState state;
  for (int i = 0; i < 100000; ++i) record_osc_arrival(state, kNow + std::chrono::microseconds(i));
  ASSERT_EQ(state.osc_receive_times.size(), kMaxOscReceiveTimes);
  EXPECT_EQ(state.osc_receive_times.back(), kNow + std::chrono::microseconds(99999));
  EXPECT_EQ(state.osc_receive_times.front(), kNow + std::chrono::microseconds(100000 - kMaxOscReceiveTimes));
  // The newest arrival is at 99.999 ms, so at 999 ms it is about 899 ms old and still recent after
  // the older ones were discarded.
  EXPECT_TRUE(answer_external_state_query(state, Q::VrChatOscRecent, kNow + milliseconds(999)));
}

// The link's fact is written by the connection watcher. A refresh that reset it would report a
// lost link on each tick.
TEST(ExternalState, DriverLinkFactIsAnsweredAsStored) {
  ExternalState state;
  state.is_vr_driver_connected = true;
  refresh_external_state(state, {"vrserver"}, kNow);  // the watcher leaves the link's fact alone
  EXPECT_TRUE(answer_external_state_query(state, Q::VrDriverConnected, kNow));
}

}  // namespace
}  // namespace tessaron::device
