/*
 * Turns a broken rule into a message on stderr and an abort.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace FuzzTargets {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace FuzzTargets
