/*
 * Screens a library in two stages before it is loaded into this process. The first reads the ELF
 * header and program headers and compares the ranges they describe with the file's real size,
 * without mapping anything. The second runs the probe program on the library and judges it by how
 * that child ended. Both let through what the loader itself would refuse, so that its own message
 * reaches the user.
 */
#include "device/shared/runtime_library/library_check.hpp"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "process/child_process.hpp"

namespace tessaron::device::shared::runtime_library {
namespace {

constexpr unsigned char kNativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;

// Owns the descriptor for one check. Copying is deleted because two owners would close the same
// number twice.
class ReadOnlyFile {
 public:
  // Without blocking: a FIFO opens at once (and is refused), it does not wait for a writer.
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  int fd() const { return fd_; }
  // A short read counts as failure, so a true result means the whole of `out` was filled.
  bool read_at(void* out, std::size_t size, std::uint64_t offset) const {
    return ::pread(fd_, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  }

 private:
  int fd_;
};

// Whether `size` bytes from `offset` lie within a file of `file_size` bytes (no overflow).
bool lies_within(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
  // The subtraction is reached only when offset <= file_size, so it cannot wrap, while offset +
  // size could. With a 100-byte file, 20 bytes from 90 fail because only 10 remain.
  return offset <= file_size && size <= file_size - offset;
}

}  // namespace

prelude::Result<void> check_library_file(const std::string& candidate) {
  if (candidate.find('/') == std::string::npos) return {};
  ReadOnlyFile file(candidate);
  struct stat info {};
  if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode)) return prelude::make_error("{}: not a regular file", candidate);
  const auto file_size = static_cast<std::uint64_t>(info.st_size);

  // Files the loader refuses by their header alone (too short, another format or class)
  // are left to it.
  ElfW(Ehdr) header{};
  // The entry size must match too, because the table is read below as an array of ElfW(Phdr).
  if (!file.read_at(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != kNativeClass || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return {};
  }
  // e_phnum has 16 bits, so a damaged count can ask for at most 65535 entries, a few megabytes.
  const std::uint64_t table_size = std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!lies_within(header.e_phoff, table_size, file_size)) {
    return prelude::make_error("{}: cut short: its program headers lie past its {} bytes", candidate, file_size);
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.read_at(segments.data(), table_size, header.e_phoff)) {
    return prelude::make_error("{}: its program headers cannot be read", candidate);
  }
  for (const auto& segment : segments) {
    // Only p_filesz is compared: a segment's memory size may rightly be larger, the rest being
    // zero-filled, as for .bss.
    if (segment.p_type == PT_LOAD && !lies_within(segment.p_offset, segment.p_filesz, file_size)) {
      return prelude::make_error("{}: cut short: a loadable segment of {} bytes at byte {} lies past its {} bytes",
                                 candidate, segment.p_filesz, segment.p_offset, file_size);
    }
  }
  return {};
}

prelude::Result<void> trial_load(const std::filesystem::path& probe, const std::string& candidate,
                                 std::chrono::milliseconds limit) {
  auto ended = process::run_with_time_limit(probe, {candidate}, limit);
  if (!ended.ok()) {
    return prelude::make_error("{}: the trial load cannot start ({}: {})", candidate, probe.string(),
                               ended.error().message);
  }
  // An empty optional means the time limit passed, which is separate from the failure to start
  // handled above.
  if (!ended.value()) {
    return prelude::make_error("{}: the trial load did not end within {} ms", candidate, limit.count());
  }
  const int code = *ended.value();
  // The probe returns 0 when the library loaded and 1 when the loader refused it; both pass.
  if (code == 0 || code == 1) return {};
  // A death by signal arrives as 128 plus its number: 139 gives 11, reported as SIGSEGV.
  // sigabbrev_np returns null for a number it does not know, hence the "?".
  if (code > 128) {
    const char* name = ::sigabbrev_np(code - 128);
    return prelude::make_error("{}: the trial load crashed (SIG{})", candidate, name != nullptr ? name : "?");
  }
  return prelude::make_error("{}: the trial load ended with status {}", candidate, code);
}

}  // namespace tessaron::device::shared::runtime_library
