/*
 * Answers yes-or-no questions about the surroundings from one shared, lock-guarded state, and
 * rewrites the facts behind the answers. A question about a process also stamps the time it was
 * asked; by that stamp the watcher either refreshes the facts from a new process list or forgets
 * them. OSC arrivals take a separate path: they are recorded as they come, pruned by age, and
 * judged by age again when asked about.
 */
#include "device/external_state/external_state.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "prelude/process_wide.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::device {
namespace {

using std::chrono::milliseconds;

prelude::ProcessWide<prelude::RwLocked<ExternalState>> g_external_state{
    [] { return std::make_shared<prelude::RwLocked<ExternalState>>(); }};

// Windows and Proton processes keep their ".exe"; SteamVR's server on Linux has none.
constexpr std::string_view kVrChatName = "vrchat.exe";
constexpr std::array<std::string_view, 2> kSteamVrServerNames{"vrserver.exe", "vrserver"};

// Whole milliseconds since the arrival, truncated; an arrival later than now is none old.
milliseconds::rep age_ms(MonotonicTime arrival, MonotonicTime now) {
  if (arrival > now) return 0;
  return std::chrono::duration_cast<milliseconds>(now - arrival).count();
}

}  // namespace

const SharedExternalState& external_state() { return g_external_state.handle(); }

bool query_external_state(ExternalStateQuery query) {
  // The clock is read before the lock is waited for, so an arrival recorded meanwhile can be later
  // than this; age_ms then counts it as 0 ms old.
  const auto now = std::chrono::steady_clock::now();
  return answer_external_state_query(*external_state()->read(), query, now);
}

void note_process_facts_asked(const ExternalState& state, MonotonicTime now) {
  state.process_facts_asked_at.store(now.time_since_epoch().count(), std::memory_order_relaxed);
}

bool are_process_facts_wanted(const ExternalState& state, MonotonicTime now) {
  const auto asked = state.process_facts_asked_at.load(std::memory_order_relaxed);
  // The sentinel is tested first, because subtracting the minimum tick count from a positive time
  // would overflow. An ask at 10.0 s still counts at 12.9 s, but not at 13.0 s.
  return asked != ExternalState::kNeverAsked && now - MonotonicTime(MonotonicTime::duration(asked)) < kProcessFactsWantedFor;
}

void forget_process_facts(ExternalState& state) {
  state.processes.clear();
  state.is_steamvr_running = false;
  state.is_vrchat_running = false;
  // The keys stay, as they are the names to watch; only their answers are reset.
  for (auto& [name, is_running] : state.watched_processes) is_running = false;
}

bool answer_external_state_query(const ExternalState& state, ExternalStateQuery query, MonotonicTime now) {
  switch (query) {
    // Once the facts are forgotten, the first ask answers false even if the server runs: the stamp
    // only lets a later watcher tick refresh them.
    case ExternalStateQuery::SteamVrRunning: note_process_facts_asked(state, now); return state.is_steamvr_running;
    case ExternalStateQuery::VrDriverConnected: return state.is_vr_driver_connected;
    case ExternalStateQuery::VrChatRunning: note_process_facts_asked(state, now); return state.is_vrchat_running;
    case ExternalStateQuery::VrChatOscRecent:
      return std::any_of(state.osc_receive_times.begin(), state.osc_receive_times.end(),
                         [now](MonotonicTime arrival) { return age_ms(arrival, now) < 1000; });
  }
  return false;
}

void record_osc_arrival(ExternalState& state, MonotonicTime now) {
  auto& arrivals = state.osc_receive_times;
  arrivals.push_back(now);
  while (arrivals.size() > kMaxOscReceiveTimes) arrivals.pop_front();
}

void refresh_external_state(ExternalState& state, std::vector<std::string> processes, MonotonicTime now) {
  // With every flag false first, the loop only has to set the ones it finds, and a program that
  // has ended reads false.
  forget_process_facts(state);
  state.processes = std::move(processes);
  std::unordered_set<std::string> running;
  for (const auto& name : state.processes) {
    std::string lowered = prelude::ascii_lower_case(name);
    if (lowered == kVrChatName) {
      state.is_vrchat_running = true;
    } else if (std::find(kSteamVrServerNames.begin(), kSteamVrServerNames.end(), lowered) != kSteamVrServerNames.end()) {
      state.is_steamvr_running = true;
    }
    running.insert(std::move(lowered));
  }
  for (auto& [name, is_running] : state.watched_processes) is_running = running.contains(prelude::ascii_lower_case(name));
  drop_old_osc_arrivals(state, now);
}

void drop_old_osc_arrivals(ExternalState& state, MonotonicTime now) {
  auto& arrivals = state.osc_receive_times;
  // Ages are whole milliseconds, so an arrival 3000.9 ms old counts as 3000 and stays, while one
  // 3001 ms old goes.
  arrivals.erase(std::remove_if(arrivals.begin(), arrivals.end(),
                                [now](MonotonicTime arrival) { return age_ms(arrival, now) > 3000; }),
                 arrivals.end());
}

}  // namespace tessaron::device
