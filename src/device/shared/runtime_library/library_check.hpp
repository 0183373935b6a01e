#pragma once
// The checks a library file passes before the program loads it into its own process. The
// loader maps a file's segments as the program headers describe them: a file cut short
// (an interrupted copy, a full disk during an update) faults when a page past its end is
// touched, and a damaged one can crash the loader or the library's start-up code. Either
// would end the program, so a file is looked at first and then loaded once in a
// short-lived child; only a library that the child loaded and survived is loaded here.
#include <chrono>
#include <filesystem>
#include <string>

#include "prelude/result.hpp"

namespace tessaron::device::shared::runtime_library {

// The helper that loads one library and ends (probe_main.cpp); it lives beside the
// program, as the libraries do.
inline constexpr const char* kProbeFileName = "tessaron-library-probe";

// How long the trial load may take. A good library loads in tens of milliseconds, a few
// hundred under the sanitizers on a busy machine; a load that hangs (a stalled network
// file system, start-up code that never returns) holds up the caller this long, once.
inline constexpr std::chrono::milliseconds kTrialLoadLimit{10'000};

// A candidate that names a file (it holds a '/') must be a regular file, and when it is an
// ELF file of this machine's class, its program headers and every loadable segment must
// lie within it. A file that cannot be opened passes: the loader gives the reason in its
// own words. A name for the loader's search is not looked at.
prelude::Result<void> check_library_file(const std::string& candidate);

// Loads the candidate in a child running `probe`, at most `limit`: fails when the child
// was ended by a signal or did not end in time. A library that the loader refuses cleanly
// passes, and the load in the program gives the loader's reason.
prelude::Result<void> trial_load(const std::filesystem::path& probe, const std::string& candidate,
                                 std::chrono::milliseconds limit);

}  // namespace tessaron::device::shared::runtime_library
