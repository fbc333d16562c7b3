#include "platform/dos/dos.h"

namespace zef {

Dos::Dos() = default;
Dos::~Dos() = default;

void Dos::CloseAll() {
  for (auto& channel : channels_) channel.reset();
}

}  // namespace zef
