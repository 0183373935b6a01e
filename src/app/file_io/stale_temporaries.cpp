/*
 * Finds leftovers of the atomic writer by name and age and deletes them. The two constants must
 * match the pattern in write_file_atomically, or leftovers go unrecognised. An entry that cannot
 * be examined or removed is skipped, while a listing error ends the scan with the count so far.
 */
#include "app/file_io/stale_temporaries.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tessaron::app::file_io {
namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kUniquePart = 6;  // the XXXXXX of mkostemp

}  // namespace

bool is_atomic_write_temporary(std::string_view name) {
  // The shortest match is 1 + 1 + 5 + 6 = 13 characters, as in ".a.tmp-Ab12Cd". This also keeps
  // the subtractions below from wrapping around.
  if (name.size() < 1 + 1 + kMarker.size() + kUniquePart || name.front() != '.') return false;
  const std::string_view unique = name.substr(name.size() - kUniquePart);
  const std::string_view marker = name.substr(name.size() - kUniquePart - kMarker.size(), kMarker.size());
  return marker == kMarker &&
         std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::size_t remove_stale_temporaries(const std::filesystem::path& folder, std::chrono::seconds min_age) {
  const auto newest_stale = std::filesystem::file_time_type::clock::now() - min_age;
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code status_error;
    // is_regular_file follows links, so the second test is what leaves a link to a file alone.
    if (!it->is_regular_file(status_error) || it->is_symlink(status_error)) continue;
    if (!is_atomic_write_temporary(it->path().filename().string())) continue;
    const auto modified = it->last_write_time(status_error);
    if (status_error || modified > newest_stale) continue;
    std::error_code remove_error;
    if (std::filesystem::remove(it->path(), remove_error)) ++removed;
  }
  return removed;
}

}  // namespace tessaron::app::file_io
