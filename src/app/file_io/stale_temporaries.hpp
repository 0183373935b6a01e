#pragma once
// The temporary files write_file_atomically leaves when the process is killed
// mid-write: ".<name>.tmp-XXXXXX" beside the file it was replacing.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tessaron::app::file_io {

// True for a name the atomic writer gives its temporary files.
bool is_atomic_write_temporary(std::string_view file_name);

// A file untouched this long is no write in progress. A restart starts the new copy
// while the old one may still be finishing a save.
inline constexpr std::chrono::seconds kStaleAfter{60};

// Removes those files (regular files only, not below sub-folders) last modified more
// than min_age ago from the folder; gives how many.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     std::chrono::seconds min_age = kStaleAfter);

}  // namespace tessaron::app::file_io
