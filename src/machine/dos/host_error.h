/*
 * Turns a failed host call into a thrown DosError. Both ThrowHostError overloads go through
 * DosCodeOf, which folds many errno values into a few DOS codes and gives the rest a general one.
 */
#pragma once
// Host failures as DOS reports them.
#include <cerrno>
#include <system_error>

#include "machine/errors.h"

namespace zef {

inline int DosCodeOf(int host_errno) {
  switch (host_errno) {
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES: case EPERM: case EROFS: return err::kPermissionDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return err::kDiskFull;
    case EMFILE: case ENFILE: return err::kTooManyFiles;
    case ENAMETOOLONG: case EILSEQ: return err::kBadFileName;
    case EIO: return err::kDeviceIoError;
    default: return err::kPathFileAccessError;
  }
}

[[noreturn]] inline void ThrowHostError(int host_errno) { throw DosError(DosCodeOf(host_errno)); }
[[noreturn]] inline void ThrowHostError(const std::error_code& error) {
  // Only the number is read, not the category, so it must be an errno.
  throw DosError(DosCodeOf(error.value()));
}

}  // namespace zef
