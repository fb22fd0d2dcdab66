// Plays a key script against a clock: hands each key to the sink when it falls due,
// holds a key back while the buffer is full (a script never loses a key), and says
// when shots are due. Both backends use it; the clock is whatever they pass in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/key_script.h"

namespace fs::platform {

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<KeyScriptItem> items);

  // Delivers, in order, every item due at `now`: keys to `keys`, shots, clips, texts and
  // expectations to `output`. Stops at an item not yet due or at a key the sink refuses (it
  // is offered again next time, and a wait after it counts from when it is taken). An
  // expectation or a text is handed on only while the program waits (`waiting`) with no
  // key left in the buffer: when it has read the keys before it and done what they asked.
  void Deliver(int64_t now, KeySink& keys, const std::function<void(const KeyScriptItem&)>& output,
               bool waiting = true);
  // The run ends: each expectation not handed on yet, with whether every key before it
  // was typed (it is then judged on the screen as the run left it).
  void Finish(const std::function<void(const KeyScriptItem&, bool reached)>& expectation) const;

  // When the next item falls due, for a clock that has to move to get there; -1 when
  // nothing is left or the next item is a key waiting for room in the buffer.
  int64_t NextDue() const {
    return next_ >= items_.size() || blocked_ || exit_reached_ ? -1 : due_;
  }
  bool Done() const { return next_ >= items_.size(); }
  // Whether the next item waits for the program to read a key: a key the buffer refused, or
  // an expectation or a text behind keys that wait in the buffer (`key_waiting`).
  bool WaitsForRead(bool key_waiting) const {
    return blocked_ && next_ < items_.size() &&
           (items_[next_].kind == KeyScriptItem::Kind::kKey || key_waiting);
  }
  // Whether the next item is a key that `keys` refuses now: Deliver would offer it in vain.
  bool Refused(const KeySink& keys) const {
    return blocked_ && next_ < items_.size() && items_[next_].kind == KeyScriptItem::Kind::kKey &&
           keys.Refuses(items_[next_].key);
  }
  // Whether the next item, due or not, is a key that `keys` refuses now.
  bool NextKeyRefused(const KeySink& keys) const {
    return next_ < items_.size() && !exit_reached_ &&
           items_[next_].kind == KeyScriptItem::Kind::kKey && keys.Refuses(items_[next_].key);
  }
  // When the next item is a key that `keys` refuses now, leaves it waiting for room as Deliver
  // does after offering it in vain, and says so; the sink's Refuses tells what PushKey would.
  bool BlockRefused(const KeySink& keys) {
    if (!NextKeyRefused(keys)) return false;
    blocked_ = true;
    return true;
  }
  // Whether Deliver at `now` has anything to look at.
  bool Due(int64_t now) const { return next_ < items_.size() && due_ <= now && !exit_reached_; }
  // Whether Deliver at `now` would hand nothing on to `keys` and reach no {exit}.
  bool Idle(int64_t now, const KeySink& keys) const {
    return !exit_reached_ && (!Due(now) || Refused(keys));
  }
  // true once an {exit} item was reached.
  bool ExitReached() const { return exit_reached_; }
  // The {seed T} the script starts with, or `otherwise`.
  double Seed(double otherwise) const { return has_seed_ ? seed_ : otherwise; }

 private:
  std::vector<KeyScriptItem> items_;
  size_t next_ = 0;
  int64_t due_ = 0;            // when items_[next_] falls due
  int64_t last_delivery_ = 0;  // when the item before it was delivered
  bool blocked_ = false;
  bool exit_reached_ = false;
  bool has_seed_ = false;
  double seed_ = 0;
};

}  // namespace fs::platform
