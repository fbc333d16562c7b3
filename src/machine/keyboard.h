#pragma once
// The BIOS keyboard buffer.
#include <cstdint>
#include <deque>
#include <string>

namespace zef {

class Host;

namespace key {
inline constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
// Scan codes of the extended keys (character 0 followed by the scan code).
inline constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace key

class Keyboard {
 public:
  static constexpr size_t kCapacity = 15;  // the BIOS ring buffer holds 15 keys

  explicit Keyboard(Host& host) : host_(&host) {}

  // Takes one waiting key without waiting: empty, one character, or character 0 and the scan code.
  std::string Inkey();
  bool empty() const { return keys_.empty(); }

  // The host's side. A key that does not fit in the buffer is dropped.
  void Push(uint8_t character, uint8_t scan = 0);
  void Clear() { keys_.clear(); }

  // While one lives, the shell waits for any key and takes nothing else, a click included: a host
  // whose only input is a pointer (a touch screen) may then give a key for a tap.
  class AnyKeyWait {
   public:
    explicit AnyKeyWait(Keyboard& keyboard) : keyboard_(keyboard) { ++keyboard_.any_key_waits_; }
    ~AnyKeyWait() { --keyboard_.any_key_waits_; }
    AnyKeyWait(const AnyKeyWait&) = delete;
    AnyKeyWait& operator=(const AnyKeyWait&) = delete;

   private:
    Keyboard& keyboard_;
  };
  bool awaits_any_key() const { return any_key_waits_ > 0; }

 private:
  struct Key {
    uint8_t character, scan;
  };
  Host* host_;
  std::deque<Key> keys_;
  int any_key_waits_ = 0;
};

}  // namespace zef
