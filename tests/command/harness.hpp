#pragma once
// Speaks to the dispatcher as the shell does: builds calls, runs the main
// thread's queue, waits for the one answer and reads the log records written.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "app_log/logger.hpp"
#include "command/core/app_context_port.hpp"
#include "command/core/dispatcher.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::command::testing {

class FakeMainThread : public MainThreadExecutor {
 public:
  void post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  // Runs what was posted, as the shell's event loop would.
  std::size_t run_all() {
    std::size_t ran = 0;
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return ran;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work();
      ++ran;
    }
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

class FakeAppHandle : public AppHandle {
 public:
  prelude::Result<void> emit(std::string_view event, const json::value& payload) override {
    std::lock_guard lock(mutex);
    events.emplace_back(std::string(event), payload);
    if (fail_emit) return prelude::make_error("window gone");
    return {};
  }
  void restart() override { restarts++; }
  void exit(int code) override { exit_codes.push_back(code); }
  std::string package_version() const override { return version; }
  std::optional<json::value> tiny_store_get(std::string_view key) override {
    std::lock_guard lock(mutex);
    auto it = store.find(std::string(key));
    if (it == store.end()) return std::nullopt;
    return it->second;
  }
  prelude::Result<void> tiny_store_set(std::string_view key, json::value value) override {
    std::lock_guard lock(mutex);
    store[std::string(key)] = std::move(value);
    if (fail_save) return prelude::make_error("disk full");
    return {};
  }

  std::mutex mutex;
  std::string version = "1.7.0";
  std::map<std::string, json::value> store;
  std::vector<std::pair<std::string, json::value>> events;
  std::vector<int> exit_codes;
  int restarts = 0;
  bool fail_emit = false;
  bool fail_save = false;
};

// One call's answer slot.
class AnswerSlot {
 public:
  void set(Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
    cv_.notify_all();
  }
  // Waits for the first answer; nullopt when none came in a generous while.
  std::optional<Answer> wait(std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, limit, [&] { return !answers_.empty(); })) return std::nullopt;
    return answers_.front();
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Answer> answers_;
};

inline void install_logger_once() {
  static bool installed = [] {
    app_log::init_logger();
    return true;
  }();
  (void)installed;
}

class Harness {
 public:
  explicit Harness(std::vector<Binding> bindings) : dispatcher(main_thread, std::move(bindings)) {
    install_logger_once();
    prelude::start_runtime();
  }

  // Hands a call to the dispatcher; returns whether it was taken, and the slot.
  std::pair<bool, std::shared_ptr<AnswerSlot>> send(std::string name, Payload payload) {
    auto slot = std::make_shared<AnswerSlot>();
    CommandCall call{name, std::move(payload), "main", handle, Responder(name, [slot](Answer a) { slot->set(std::move(a)); })};
    bool taken = dispatcher.handle_invoke(call);
    // A call left untaken keeps its responder, as the bridge would, instead of dropping it
    // (a dropped responder answers that the command ended without an answer).
    if (!taken) untaken.push_back(std::move(call));
    main_thread.run_all();
    return {taken, slot};
  }

  // Invokes and waits for the answer; fails the test when the call is not taken.
  std::optional<Answer> invoke(std::string name, std::string_view args_json = "{}") {
    auto [taken, slot] = send(std::move(name), json::parse(args_json));
    EXPECT_TRUE(taken);
    if (!taken) return std::nullopt;
    return slot->wait();
  }

  // The answer plus the log lines written while the call ran.
  struct Traced {
    std::optional<Answer> answer;
    std::string log;
  };
  Traced invoke_traced(std::string name, std::string_view args_json = "{}") {
    ::testing::internal::CaptureStderr();
    Traced traced;
    traced.answer = invoke(std::move(name), args_json);
    traced.log = ::testing::internal::GetCapturedStderr();
    return traced;
  }

  FakeMainThread main_thread;
  std::shared_ptr<FakeAppHandle> handle = std::make_shared<FakeAppHandle>();
  Dispatcher dispatcher;
  std::vector<CommandCall> untaken;
};

// The application context as start-up leaves it, with fields a test sets.
class FakeContext : public AppContextPort {
 public:
  std::filesystem::path resource_dir() const override { return resources; }
  std::filesystem::path log_path() const override { return log; }
  std::optional<std::filesystem::path> config_path() const override { return config; }
  bool is_initialized() const override { return initialized; }
  void set_initialized() override { initialized = true; }
  void set_config_ready() override { config_ready = true; }
  void set_webview_activated() override { activated = true; }
  bool is_config_downgrade_pending() const override { return downgrade_pending; }

  std::filesystem::path resources;
  std::filesystem::path log;
  std::optional<std::filesystem::path> config = std::filesystem::path("/nowhere/config");
  std::atomic<bool> initialized = true;
  std::atomic<bool> config_ready = false;
  std::atomic<bool> activated = false;
  bool downgrade_pending = false;
};

inline Answer ok(std::string json) { return Answer{true, std::move(json)}; }
inline Answer failed(std::string json) { return Answer{false, std::move(json)}; }

}  // namespace tessaron::command::testing

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

namespace tessaron::command::testing {

// Runs a task on the runtime and waits for its result.
template <class T>
T run_task(boost::asio::awaitable<T> task) {
  install_logger_once();
  prelude::start_runtime();
  // Wrapped in an optional: the future needs a default-constructible value.
  auto wrapped = [](boost::asio::awaitable<T> t) -> boost::asio::awaitable<std::optional<T>> {
    co_return std::optional<T>(co_await std::move(t));
  };
  return std::move(*boost::asio::co_spawn(prelude::runtime(), wrapped(std::move(task)), boost::asio::use_future).get());
}

}  // namespace tessaron::command::testing
