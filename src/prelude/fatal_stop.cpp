/*
 * Keeps one flag per thread; each guard saves the earlier value and restores it on destruction, so
 * nested guards work.
 */
#include "prelude/fatal_stop.hpp"

namespace tessaron::prelude {
namespace {

thread_local bool t_unwinds_on_fatal = false;

}  // namespace

UnwindOnFatal::UnwindOnFatal() noexcept : previous_(t_unwinds_on_fatal) { t_unwinds_on_fatal = true; }

UnwindOnFatal::~UnwindOnFatal() { t_unwinds_on_fatal = previous_; }

bool unwinds_on_fatal() noexcept { return t_unwinds_on_fatal; }

}  // namespace tessaron::prelude
