// tessaron-library-probe LIBRARY: loads the library the way the program does and ends,
// 0 when it loaded, 1 when the loader refused it, 2 for a wrong call. A damaged file ends
// this process with a signal instead of the program.
#include <dlfcn.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool loaded = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) != nullptr;
  // Without the exit handlers: the library's own clean-up is not part of the trial.
  ::_exit(loaded ? 0 : 1);
}
