/*
 * Steps through a key script with one index and one due time, which only waits move, so items
 * between two waits fall due together. An item that cannot be handed on yet sets blocked_ and
 * keeps its place, and the next Deliver starts from it again.
 */
#include "platform/host/script_player.h"

#include <limits>

namespace fs::platform {

ScriptPlayer::ScriptPlayer(std::vector<KeyScriptItem> items) : items_(std::move(items)) {
  if (!items_.empty() && items_.front().kind == KeyScriptItem::Kind::kSeed) {
    has_seed_ = true;
    seed_ = items_.front().seconds;
    next_ = 1;
  }
}

void ScriptPlayer::Deliver(int64_t now, KeySink& keys,
                           const std::function<void(const KeyScriptItem&)>& output, bool waiting) {
  while (next_ < items_.size() && due_ <= now && !exit_reached_) {
    const KeyScriptItem& item = items_[next_];
    switch (item.kind) {
      case KeyScriptItem::Kind::kKey:
        // Returning before next_ moves keeps the key for another try. While blocked_ is set,
        // NextDue gives -1, so a clock does not try to move towards an item that only the
        // program's reading can free.
        if (!keys.PushKey(item.key)) {
          blocked_ = true;
          return;
        }
        blocked_ = false;
        last_delivery_ = now;
        break;
      case KeyScriptItem::Kind::kExpect:
      case KeyScriptItem::Kind::kText:
        if (!waiting || keys.HasKey()) {
          blocked_ = true;
          return;
        }
        blocked_ = false;
        if (output) output(item);
        last_delivery_ = now;
        break;
      case KeyScriptItem::Kind::kShot:
      case KeyScriptItem::Kind::kGif:
        if (output) output(item);
        last_delivery_ = now;
        break;
      case KeyScriptItem::Kind::kWait: {
        // Saturates: a pile of long waits must not wrap the clock around.
        const int64_t limit = std::numeric_limits<int64_t>::max() / 2;
        // Counts from the delivery, not from the due time: a key due at 2000 but taken at 5000,
        // then a wait of 1000, gives 6000.
        due_ = item.micros > limit - last_delivery_ ? limit : last_delivery_ + item.micros;
        last_delivery_ = due_;  // so that waits in a row add up
        break;
      }
      case KeyScriptItem::Kind::kExit:
        exit_reached_ = true;
        break;
      case KeyScriptItem::Kind::kSeed:  // only a leading one is allowed; read at the start
        break;
    }
    ++next_;
  }
}

void ScriptPlayer::Finish(
    const std::function<void(const KeyScriptItem&, bool reached)>& expectation) const {
  if (exit_reached_) return;
  bool key_left = false;
  for (size_t i = next_; i < items_.size(); ++i) {
    const KeyScriptItem& item = items_[i];
    if (item.kind == KeyScriptItem::Kind::kKey) key_left = true;
    // Expectations behind an {exit} are not judged, as the script would have ended before them.
    if (item.kind == KeyScriptItem::Kind::kExit) return;
    if (item.kind == KeyScriptItem::Kind::kExpect) expectation(item, !key_left);
  }
}

}  // namespace fs::platform
