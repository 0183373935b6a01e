#pragma once
// What runs around the program (EXTERNAL_STATE): SteamVR, VRChat, the processes
// that binding sets watch, the VR driver link and recent VRChat avatar OSC. The
// watcher refreshes the process facts once a second while they are asked for (a binding
// set tied to VRChat or a program, a page showing SteamVR's state); the OSC receiver and the
// driver link write their own facts; everyone reads through query_external_state.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "prelude/locked.hpp"

namespace tessaron::device {

using MonotonicTime = std::chrono::steady_clock::time_point;

struct ExternalState {
  std::vector<std::string> processes;  // executable names at the last refresh
  std::deque<MonotonicTime> osc_receive_times;  // avatar OSC arrivals, oldest first
  std::map<std::string, bool> watched_processes;  // process name -> seen at the last refresh
  bool is_steamvr_running = false;
  bool is_vrchat_running = false;
  bool is_vr_driver_connected = false;
  // When a process fact (SteamVR, VRChat, a watched name) was last asked for, in ticks of
  // the monotonic clock: the watcher looks at the running processes only while someone
  // asks. Written under the read lock by the askers, hence atomic.
  mutable std::atomic<MonotonicTime::rep> process_facts_asked_at{kNeverAsked};

  static constexpr MonotonicTime::rep kNeverAsked = MonotonicTime::duration::min().count();
};

// How long an ask keeps the process facts refreshed.
inline constexpr std::chrono::seconds kProcessFactsWantedFor{3};

// Notes that a process fact is asked for at `now`.
void note_process_facts_asked(const ExternalState& state, MonotonicTime now);

// Whether a process fact was asked for less than kProcessFactsWantedFor before `now`.
bool are_process_facts_wanted(const ExternalState& state, MonotonicTime now);

// Forgets the process facts (as before the first refresh): while nobody asks they are not
// refreshed, and a later ask must not be answered from an old list.
void forget_process_facts(ExternalState& state);

enum class ExternalStateQuery : std::uint8_t {
  SteamVrRunning = 0,
  VrDriverConnected = 1,
  VrChatRunning = 2,
  VrChatOscRecent = 3,
};

using SharedExternalState = std::shared_ptr<prelude::RwLocked<ExternalState>>;

// The process-wide state, created on first use.
const SharedExternalState& external_state();

// The answer of the process-wide state now, under its read lock. Never fails.
bool query_external_state(ExternalStateQuery query);

// The answer of one state at the moment now; asking SteamVrRunning or VrChatRunning notes
// the ask (note_process_facts_asked). VrChatOscRecent: an arrival less
// than 1000 ms old (whole milliseconds, truncated; one later than now is 0 ms old).
bool answer_external_state_query(const ExternalState& state, ExternalStateQuery query, MonotonicTime now);

// At most this many avatar OSC arrivals are kept: only a recent one is ever asked about,
// and a peer that floods the port must not grow the record.
inline constexpr std::size_t kMaxOscReceiveTimes = 8;

// Notes one avatar OSC arrival, dropping the oldest beyond kMaxOscReceiveTimes; the
// caller holds the state for writing.
void record_osc_arrival(ExternalState& state, MonotonicTime now);

// One watcher refresh on a state the caller holds for writing: the new process list,
// the SteamVR, VRChat and watched flags from it (letter case ignored), and OSC
// arrivals more than 3000 ms old dropped (one later than now stays).
void refresh_external_state(ExternalState& state, std::vector<std::string> processes, MonotonicTime now);

// The OSC part of a refresh alone: arrivals more than 3000 ms old dropped.
void drop_old_osc_arrivals(ExternalState& state, MonotonicTime now);

}  // namespace tessaron::device
