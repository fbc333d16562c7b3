/*
 * Stderr is unbuffered, so the message is out before the abort.
 */
#include "util/abort_with.h"

#include <cstdio>
#include <cstdlib>

namespace zef {

void AbortWith(const char* message) {
  std::fprintf(stderr, "zef: %s\n", message);
  std::abort();
}

}  // namespace zef
