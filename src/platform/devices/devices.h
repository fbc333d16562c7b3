#pragma once
// The chips behind the port bus. Each registers its ports with the machine's bus when made.
namespace zef {

struct Machine;

struct Devices {
  explicit Devices(Machine& machine);
  ~Devices();
};

}  // namespace zef
