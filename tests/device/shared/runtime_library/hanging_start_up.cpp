// A library whose start-up code never returns, as a damaged or foreign file's may not: a
// trial load of it ends only by its time limit.
#include <unistd.h>

__attribute__((constructor)) static void never_return() {
  for (;;) ::pause();
}
