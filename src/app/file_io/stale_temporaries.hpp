#pragma once
// The temporary files write_file_atomically leaves when the process is killed
// mid-write: ".<name>.tmp-XXXXXX" beside the file it was replacing.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tessaron::app::file_io {

// True for a name the atomic writer gives its temporary files.
bool is_atomic_write_temporary(std::string_view file_name);

// Removes those files (regular files only, not below sub-folders) from the folder;
// gives how many. Only while no other copy of the program can be writing there.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace tessaron::app::file_io
