#pragma once
// The threads of the runtime's blocking pool, and what each is doing right now as the kernel
// reports it in /proc.
#include <sys/syscall.h>
#include <unistd.h>

#include <boost/asio/post.hpp>

#include <fstream>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "prelude/runtime.hpp"

namespace tessaron::test_support {

// Runs one job on every pool thread at once (each waits for all the others), so each job
// reports a different thread.
inline std::vector<pid_t> blocking_pool_thread_ids() {
  const unsigned size = prelude::blocking_pool_size();
  // Shared with the jobs, which may still be leaving the latch when the wait below returns.
  struct Gathering {
    explicit Gathering(unsigned n) : all_running(n), all_done(n) {}
    std::mutex mutex;
    std::vector<pid_t> ids;
    std::latch all_running;
    std::latch all_done;
  };
  auto gathering = std::make_shared<Gathering>(size);
  for (unsigned i = 0; i < size; ++i) {
    boost::asio::post(prelude::blocking_pool(), [gathering] {
      {
        std::lock_guard lock(gathering->mutex);
        gathering->ids.push_back(static_cast<pid_t>(::syscall(SYS_gettid)));
      }
      gathering->all_running.arrive_and_wait();
      gathering->all_done.count_down();
    });
  }
  gathering->all_done.wait();
  std::lock_guard lock(gathering->mutex);
  return gathering->ids;
}

// Whether the thread is held by a wait on a descriptor of its own: blocked in a read or a
// poll. Parked in a futex (the pool's condition variable) or epoll it waits for work; running
// it does a job, which on a loaded machine may take a while without holding the thread.
inline bool is_held_by_a_read(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string call;
  file >> call;
  for (long held : {long(SYS_read), long(SYS_readv), long(SYS_pread64), long(SYS_poll), long(SYS_ppoll),
                    long(SYS_select), long(SYS_pselect6)}) {
    if (call == std::to_string(held)) return true;
  }
  return false;
}

}  // namespace tessaron::test_support
