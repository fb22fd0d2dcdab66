// Fuzzes the reading of --keys scripts, and plays what it reads on a small buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/script_player.h"

namespace {

class SmallBuffer : public fs::platform::KeySink {
 public:
  bool PushKey(uint16_t) override {
    if (count_ == 3) return false;
    ++count_;
    ++pushed;
    return true;
  }
  bool HasKey() const override { return count_ > 0; }
  void Take() { count_ = 0; }
  size_t pushed = 0;

 private:
  int count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fs::platform;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyScriptItem> items;
  try {
    items = ParseKeyScript(text);
  } catch (const KeyScriptError&) {
    return 0;
  }
  // Every key reads back from the text written for it.
  for (const KeyScriptItem& item : items) {
    if (item.kind != KeyScriptItem::Kind::kKey) continue;
    const auto again = ParseKeyScript(KeyScriptText(item.key));
    if (again.size() != 1 || again[0] != item) __builtin_trap();
  }
  // An expectation says where it stands and what it looks for; a text names its file.
  for (const KeyScriptItem& item : items) {
    if (item.kind == KeyScriptItem::Kind::kExpect &&
        (item.at >= text.size() || text[item.at] != '{' || item.text.empty() || item.row < 0 ||
         item.row > kMaxTextRows)) {
      __builtin_trap();
    }
    if (item.kind == KeyScriptItem::Kind::kText && item.path.empty()) __builtin_trap();
  }
  // Playing the script to its end loses no key and never runs the clock backwards, whether
  // expectations find the program busy or waiting.
  size_t keys = 0;
  for (const KeyScriptItem& item : items) keys += item.kind == KeyScriptItem::Kind::kKey;
  ScriptPlayer player(items);
  SmallBuffer buffer;
  int64_t now = 0;
  for (int step = 0; step < 100000 && !player.Done() && !player.ExitReached(); ++step) {
    player.Deliver(now, buffer, nullptr, step % 3 != 1);
    buffer.Take();
    const int64_t due = player.NextDue();
    if (due >= 0 && due < now) __builtin_trap();
    if (due > now) now = due;
  }
  bool exited = false;
  for (const KeyScriptItem& item : items) {
    if (item.kind == KeyScriptItem::Kind::kExit) exited = true;
    if (exited) break;
  }
  if (player.Done() && !exited && buffer.pushed != keys) __builtin_trap();
  size_t unjudged = 0;
  player.Finish([&](const KeyScriptItem& item, bool) {
    if (item.kind != KeyScriptItem::Kind::kExpect) __builtin_trap();
    ++unjudged;
  });
  if (player.Done() && unjudged != 0) __builtin_trap();
  return 0;
}
