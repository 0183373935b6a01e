#include "device/external_state/proc_process_lister.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace tessaron::device {
namespace {

bool is_process_folder(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string executable_name(std::string_view cmdline) {
  const std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
  const auto separator = argv0.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? argv0 : argv0.substr(separator + 1));
}

std::vector<std::string> ProcProcessLister::executable_names() {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(proc_root_, error), end; !error && it != end; it.increment(error)) {
    if (!is_process_folder(it->path())) continue;
    // A process may end while it is read: then it is simply not listed.
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    std::string argv0;
    if (!in || !std::getline(in, argv0, '\0')) continue;
    if (std::string name = executable_name(argv0); !name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace tessaron::device
