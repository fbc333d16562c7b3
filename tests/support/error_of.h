#pragma once
// The DOS error code an action ends in, for the tables of failures.
#include <functional>

#include "machine/errors.h"

namespace zef::test {

// The code of the DosError that `action` throws; 0 when it ends without one.
inline int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DosError& error) {
    return error.code;
  }
  return 0;
}

}  // namespace zef::test
