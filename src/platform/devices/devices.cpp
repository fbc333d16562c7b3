/*
 * Holds the constructor and destructor of Devices, both without work.
 */
#include "platform/devices/devices.h"

#include "platform/machine.h"

namespace zef {

Devices::Devices(Machine&) {}
Devices::~Devices() = default;

}  // namespace zef
