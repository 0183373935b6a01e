// Records per second the logger writes into a file, and the cost of a filtered record.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "app_log/log.hpp"
#include "app_log/logger.hpp"

namespace {

using namespace tessaron;

// One log file for the whole run, removed at once so it takes no room afterwards.
void point_logger_at_a_file() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::string path = (std::filesystem::temp_directory_path() / "tessaron-bench-log-XXXXXX").string();
    int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    ::unlink(path.c_str());
    app_log::set_log_fd_for_tests(fd);
    app_log::init_logger();
  });
}

void BM_InfoRecordToFile(benchmark::State& state) {
  point_logger_at_a_file();
  int i = 0;
  for (auto _ : state) {
    app_log::info("tessaron::device::fennick2::context", "Battery of {} hand: {}%", "left", ++i % 100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InfoRecordToFile);
BENCHMARK(BM_InfoRecordToFile)->Threads(4);

void BM_MultiLineRecordToFile(benchmark::State& state) {
  point_logger_at_a_file();
  const std::string message = "first line\nsecond line\nthird line of a longer report";
  for (auto _ : state) app_log::warn("tessaron::prelude::error", "{}", message);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MultiLineRecordToFile);

void BM_FilteredDebugRecord(benchmark::State& state) {
  point_logger_at_a_file();
  int i = 0;
  for (auto _ : state) app_log::debug("tessaron::ipc::mdns", "resolved {}", ++i);
  benchmark::DoNotOptimize(i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilteredDebugRecord);

}  // namespace
