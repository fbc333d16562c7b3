#pragma once
// A fresh machine for each test: headless host, drive C: on a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "machine/machine.h"

namespace zef::test {

class TestMachine {
 public:
  TestMachine();
  ~TestMachine();

  // Files on the disk of drive C:, by a path relative to its folder ("zef/zef2.ini").
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

  std::filesystem::path disk;
  HeadlessHost host;
  Machine machine;
};

// A test with its own machine.
class MachineTest : public ::testing::Test {
 protected:
  TestMachine tm;
};

}  // namespace zef::test
