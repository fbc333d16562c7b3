/*
 * Gives a test machine its own folder under the system's temporary directory, maps it as drive C:
 * and removes it when the machine goes. The file helpers work on that folder through the host's
 * file system, not through the machine's DOS, so a test can lay down or look at files without
 * taking a DOS file number.
 */
#include "support/test_machine.h"

#include <fstream>
#include <random>
#include <sstream>

namespace zef::test {

namespace {
std::filesystem::path MakeTempFolder() {
  std::random_device device;
  for (;;) {
    auto path = std::filesystem::temp_directory_path() / ("zef-test-" + std::to_string(device()));
    // False means the name is already taken, so the loop draws another number; a real failure
    // throws and ends it.
    if (std::filesystem::create_directory(path)) return path;
  }
}
}  // namespace

TestMachine::TestMachine() : disk(MakeTempFolder()), machine(host) { machine.dos.MapDrive('C', disk); }

TestMachine::~TestMachine() {
  // The members outlive this body, so DOS files must be closed here, before their folder is
  // removed. The error code keeps a failed removal from throwing out of a destructor.
  machine.dos.CloseAll();
  std::error_code ignored;
  std::filesystem::remove_all(disk, ignored);
}

void TestMachine::WriteFile(std::string_view relative, std::string_view bytes) const {
  const auto path = disk / std::filesystem::path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestMachine::ReadFile(std::string_view relative) const {
  std::ifstream in(disk / std::filesystem::path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TestMachine::Exists(std::string_view relative) const {
  return std::filesystem::exists(disk / std::filesystem::path(relative));
}

}  // namespace zef::test
