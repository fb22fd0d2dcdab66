#include "platform/keys.h"

#include <algorithm>

#include "platform/machine.h"

namespace fs::platform {

namespace {
// The scan codes of F1..F10, F11 and F12.
int FunctionKeyNumber(uint16_t code) {
  if (code < KeySink::kExtended) return 0;
  const int scan = code - KeySink::kExtended;
  if (scan >= 59 && scan <= 68) return scan - 58;
  if (scan == 133) return 11;
  if (scan == 134) return 12;
  return 0;
}
// ReadKey calls that find nothing, with no time passing, before the program counts as
// waiting for a key: then the clock is let run a little so that a polling loop neither
// spins the processor nor stops a headless clock.
constexpr int kIdleReads = 64;
constexpr int64_t kIdleMicros = 1000;

SteeringKeysSource steering_keys = nullptr;
}  // namespace

void SetSteeringKeysSource(SteeringKeysSource source) { steering_keys = source; }

int SteeringKeys(uint8_t* codes, int size) {
  return steering_keys != nullptr ? steering_keys(codes, size) : 0;
}

bool Machine::WaitsItsTurn(uint16_t code) const {
  return FunctionKeyNumber(code) > 0 && keys_.count > 0;
}

bool Machine::Refuses(uint16_t code) const {
  const int k = FunctionKeyNumber(code);
  if (k > 0) {
    // A function key is taken only once the keys typed before it have been read: whether
    // it is watched is decided as it is pressed, and typed ahead, the answer before F1
    // must still reach its line.
    if (keys_.count > 0) return true;
    if (keys_.function_keys[static_cast<size_t>(k)].watched) return false;
  }
  return keys_.count == kKeyBufferSize;
}

bool Machine::PushKey(uint16_t code) {
  if (Refuses(code)) return false;
  const int k = FunctionKeyNumber(code);
  if (k > 0 && keys_.function_keys[static_cast<size_t>(k)].watched) {
    keys_.function_keys[static_cast<size_t>(k)].pressed = true;
    SetKeyEventPending(true);
    return true;
  }
  keys_.buffer[static_cast<size_t>((keys_.head + keys_.count) % kKeyBufferSize)] = code;
  ++keys_.count;
  return true;
}

std::string Machine::TakeKey() {
  const uint16_t code = keys_.buffer[static_cast<size_t>(keys_.head)];
  keys_.head = (keys_.head + 1) % kKeyBufferSize;
  --keys_.count;
  if (code >= kExtended) return std::string{'\0', static_cast<char>(code - kExtended)};
  return std::string(1, static_cast<char>(code));
}

std::string Machine::ReadKey() {
  Tick();
  backend_.Poll(*this);
  if (keys_.count > 0) {
    keys_.empty_reads = 0;
    return TakeKey();
  }
  const int64_t now = Now();
  if (now != keys_.empty_reads_since) {
    keys_.empty_reads_since = now;
    keys_.empty_reads = 0;
  }
  if (++keys_.empty_reads >= kIdleReads) {
    keys_.empty_reads = 0;
    if (screen_.dirty) Refresh();
    Wait(now + kIdleMicros, true);
  }
  return {};
}

std::string Machine::WaitKey() {
  Tick();
  Refresh();
  while (keys_.count == 0) Wait(-1, true);
  return TakeKey();
}

void Machine::FlushKeys() {
  Tick();
  backend_.Poll(*this);
  keys_.count = 0;
}

void Machine::OnKey(int k, std::function<void()> handler) {
  if (k < 1 || k > kFunctionKeys) return;
  keys_.function_keys[static_cast<size_t>(k)].handler = std::move(handler);
  CountHandledKeys();
}

void Machine::KeyEvents(int k, bool on) {
  if (k < 1 || k > kFunctionKeys) return;
  auto& key = keys_.function_keys[static_cast<size_t>(k)];
  key.watched = on;
  if (!on) key.pressed = false;
  CountHandledKeys();
}

void Machine::CountHandledKeys() {
  keys_.handled_keys = static_cast<int>(
      std::count_if(keys_.function_keys.begin(), keys_.function_keys.end(),
                    [](const FunctionKey& key) { return key.watched && key.handler; }));
}

std::string ReadKey() { return Machine::Current().ReadKey(); }
std::string WaitKey() { return Machine::Current().WaitKey(); }
void FlushKeys() { Machine::Current().FlushKeys(); }
void OnKey(int k, std::function<void()> handler) {
  Machine::Current().OnKey(k, std::move(handler));
}
void KeyEventsOn(int k) { Machine::Current().KeyEvents(k, true); }
void KeyEventsOff(int k) { Machine::Current().KeyEvents(k, false); }
bool HandlersMayRun() {
  Machine* machine = Machine::Running();
  return machine == nullptr || machine->HandlersMayRun();
}

}  // namespace fs::platform
