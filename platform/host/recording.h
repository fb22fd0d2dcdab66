// The keys a program took, kept with their moments on the program's clock, and written
// out as a key script that replays the run (--record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fs::platform {

class KeyRecording {
 public:
  // The program took `code` at `micros` on its clock.
  void Add(int64_t micros, uint16_t code) { keys_.push_back({micros, code}); }
  // The host ended the run at `micros` (the window was closed, the time limit passed).
  void End(int64_t micros) {
    ended_ = true;
    ended_at_ = micros;
  }
  // A {seed T} with the start time, then each key after a {wait S} on the program's
  // clock; when the host ended the run, a last wait and {exit}.
  std::string Script(double start_seconds) const;

 private:
  struct Key {
    int64_t micros;
    uint16_t code;
  };
  std::vector<Key> keys_;
  bool ended_ = false;
  int64_t ended_at_ = 0;
};

}  // namespace fs::platform
