/*
 * Ties the host stream's lifetime to the channel: the destructor closes a non-null stream.
 */
#include "platform/dos/file.h"

namespace zef {

DosFile::DosFile(std::FILE* file, FileMode mode, std::filesystem::path host_path)
    : file_(file), mode_(mode), host_path_(std::move(host_path)) {}

DosFile::~DosFile() {
  if (file_) std::fclose(file_);
}

}  // namespace zef
