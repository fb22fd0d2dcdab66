#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::library {

namespace {

using detail::Sprite;

// A 16-bit field's new value; Overflow as the run time raises it. Inline: it runs for
// every sprite of every frame.
inline int16_t Narrow(int value) {
  if (value < INT16_MIN || value > INT16_MAX) platform::RaiseRuntimeError(platform::kOverflow);
  return static_cast<int16_t>(value);
}

enum class Edge { kBottom, kTop, kRight, kLeft };

// A step's position while the edge tests look at it.
struct Step {
  int old_row, old_col;
  int new_row, new_col;
  bool wrapped;
};

// Gives the sprite bound to `key` one pending step of its key step length; returns it
// (0 when the key steers nothing).
int KeyStep(int key) {
  // Codes past the key table (a one-character key above 142) are bound to nothing.
  if (key > detail::kKeyCodes) return 0;
  const detail::KeyBinding& binding = detail::tables.Keys[key];
  const int s = binding.KeySprite;
  if (s == 0) return 0;
  Sprite& sprite = detail::tables.Sprites[s];
  sprite.Speed = -1;
  sprite.StepIndex = 2;
  detail::tables.Steps[s][1].Row = platform::ToInt16(binding.KeyRowStep * sprite.ControlStep);
  detail::tables.Steps[s][1].Col = platform::ToInt16(binding.KeyColStep * sprite.ControlStep);
  if (binding.KeyChar > 0 && sprite.ControlStep > 0) {
    sprite.LastKey = static_cast<int16_t>(key);
    CHANGECHAR(s, int{binding.KeyChar});
    if (binding.KeyRowStep < 0) {
      sprite.Direction = 0;
    } else if (binding.KeyRowStep > 0) {
      sprite.Direction = 180;
    } else if (binding.KeyColStep < 0) {
      sprite.Direction = 270;
    } else if (binding.KeyColStep > 0) {
      sprite.Direction = 90;
    }
  }
  return s;
}

// The position a wrap gives: mirrored across the sprite's own range [low, high].
int WrapPosition(int old, int low, int high, int step, Edge edge) {
  if (step == 0) platform::RaiseRuntimeError(platform::kDivisionByZero);
  const long span = platform::RoundHalfEven(static_cast<double>(high - low) / step);
  int position = platform::ToInt16(step * span + low - old);
  if ((edge == Edge::kBottom || edge == Edge::kRight) && position < low) position = low;
  if ((edge == Edge::kTop || edge == Edge::kLeft) && position > high) position = high;
  return position;
}

// Applies the sprite's edge mode at `edge`. Returns false when the sprite was deleted.
bool ApplyEdgeMode(int s, Sprite& sprite, Edge edge, Step& step) {
  const bool vertical = edge == Edge::kBottom || edge == Edge::kTop;
  switch (vertical ? sprite.VertMode : sprite.HorizMode) {
    case 'W':
      step.wrapped = true;
      if (vertical) {
        step.new_row =
            WrapPosition(step.old_row, sprite.MinRow, sprite.MaxRow, sprite.Pixelspermove, edge);
      } else {
        step.new_col =
            WrapPosition(step.old_col, sprite.MinCol, sprite.MaxCol, sprite.Pixelspermove, edge);
      }
      return true;
    case 'S':
      step.new_row = step.old_row;
      step.new_col = step.old_col;
      return true;
    case 'D':
      DELETE(s, 0);
      return false;
    case 'B': {
      step.new_row = step.old_row;
      step.new_col = step.old_col;
      const int d = sprite.Direction;
      int bounced = 360 - d;
      if (edge == Edge::kBottom) bounced = d > 180 ? 540 - d : 180 - d;
      if (edge == Edge::kTop) bounced = d < 180 ? 180 - d : 540 - d;
      MOTION(s, -1, bounced, -1);
      return true;
    }
    default:
      return true;
  }
}

// What a sprite's wait counts down to in this frame: a restart at Wait + 1 and the count
// down by one. kCountOverflows where the 16-bit field would overflow.
constexpr int kCountOverflows = INT32_MIN;
inline int NextCountdown(const Sprite& sprite) {
  const int countdown = sprite.Speed == -1 ? 1 : sprite.Countdown;
  if (countdown == 0) return sprite.Wait == INT16_MAX ? kCountOverflows : sprite.Wait;
  return countdown == INT16_MIN ? kCountOverflows : countdown - 1;
}

inline int NextStepIndex(int index) {
  const int next = static_cast<int16_t>(index - 1);
  return next == 0 ? detail::kSteps : next;
}

inline void CountDown(Sprite& sprite, int countdown) {
  if (sprite.Speed == -1) sprite.Speed = 0;
  sprite.Countdown = static_cast<int16_t>(countdown);
}

// Counts down sprite s's wait; true when a step is due in this frame. Inline: it runs for
// every sprite of every frame.
inline bool StepDue(Sprite& sprite) {
  if (sprite.Speed == 0 || !sprite.Active) return false;
  const int countdown = NextCountdown(sprite);
  if (countdown == kCountOverflows) platform::RaiseRuntimeError(platform::kOverflow);
  CountDown(sprite, countdown);
  if (countdown >= 1) return false;
  sprite.StepIndex = static_cast<int16_t>(NextStepIndex(sprite.StepIndex));
  return true;
}

// A step that reaches an edge: the sprite's edge modes decide. False when the sprite was
// deleted there.
[[gnu::noinline]] bool EdgeStep(int s, Sprite& sprite, Step& step) {
  if (sprite.EdgeHit == 0) {
    detail::tables.EdgeHitSprites[static_cast<size_t>(detail::tables.EdgeHits++)] =
        static_cast<int16_t>(s);
  }
  if (step.new_row >= BottomLimit) {
    sprite.EdgeHit = 'B';
    if (!ApplyEdgeMode(s, sprite, Edge::kBottom, step)) return false;
  }
  if (step.new_row <= TopLimit && !step.wrapped) {
    sprite.EdgeHit = 'T';
    if (!ApplyEdgeMode(s, sprite, Edge::kTop, step)) return false;
  }
  if (step.new_col >= RightLimit && !step.wrapped) {
    sprite.EdgeHit = 'R';
    if (!ApplyEdgeMode(s, sprite, Edge::kRight, step)) return false;
  }
  if (step.new_col <= LeftLimit && !step.wrapped) {
    sprite.EdgeHit = 'L';
    if (!ApplyEdgeMode(s, sprite, Edge::kLeft, step)) return false;
  }
  return true;
}

// A place a sprite is drawn at, kept on the screen: 0..max.
inline int Clamped(int place, int max) { return std::min(std::max(place, 0), max); }

// Clears the edge hits of the last MOVE: only the last one sets them.
void ClearEdgeHits() {
  for (int i = 0; i < detail::tables.EdgeHits; ++i) {
    detail::tables.Sprites[detail::tables.EdgeHitSprites[static_cast<size_t>(i)]].EdgeHit = 0;
  }
  detail::tables.EdgeHits = 0;
}

// A key as ReadKey gives it, kept without a destructor: a call in the scope of one needs
// error handling in a page.
struct KeyText {
  std::array<char, 2> text{};
  size_t size = 0;
};

// Reads the key pressed since the last MOVE into LastKeyCode.
KeyText ReadKeyCode() {
  LastKeyCode = 0;
  const std::string key = platform::ReadKey();
  KeyText read;
  read.size = std::min(key.size(), read.text.size());
  std::copy_n(key.begin(), read.size, read.text.begin());
  if (key.size() >= 2) {
    LastKeyCode = static_cast<unsigned char>(key[1]);
  } else if (key.size() == 1) {
    int code = static_cast<unsigned char>(key[0]);
    if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
    LastKeyCode = static_cast<int16_t>(code);
  }
  return read;
}

// Gives the key read to a question waiting for an answer or to the sprite it steers;
// returns that sprite (0 for none).
int GiveKey(const KeyText& key) {
  if (LastKeyCode <= 0) return 0;
  if (QuestionPending) {
    detail::TypeAnswerKey(LastKeyCode, std::string(key.text.data(), key.size));
    return 0;
  }
  return KeyStep(LastKeyCode);
}

// The puts of one MOVE. All erasing comes before all drawing, so that overlapping sprites
// leave no traces. The puts are listed while the sprites are stepped and made together
// afterwards: made one by one, their byte stores would make the compiler read every table
// and setting again. Any other operation (an edge mode's, a track's) first makes the puts
// listed before it, so that the screen and the order of operations are those of putting
// each block as its sprite is stepped.
struct Puts {
  std::array<platform::PlacedImage, detail::kSpriteSlots> erases, draws;
  int erased = 0, drawn = 0;
  // The sprites whose track is followed once all erasing is done, and the number of draws
  // listed before each.
  std::array<int16_t, detail::kSpriteSlots> track_sprites, draws_before;
  int tracks = 0;
};

// The puts from..to-1 of a list.
inline void MakePuts(const platform::PlacedImage* list, int from, int to) {
  const std::span puts(list + from, static_cast<size_t>(to - from));
  // The quiet ones first: they cannot fail, so their call needs no error handling.
  const size_t made = platform::PutQuietImages(puts);
  if (made < puts.size()) [[unlikely]]
    platform::PutImages(puts.subspan(made));
}

// The limits inside which a step's new place needs no edge mode.
struct Limits {
  int bottom, top, right, left;
  bool Inside(int row, int col) const {
    return row < bottom && row > top && col < right && col > left;
  }
};

// The lists' counts, kept in registers by the loops that fill them (the lists' stores
// are of other types).
struct Listed {
  int erased = 0, drawn = 0, tracks = 0;
};

// Where a sprite due this frame is drawn after its step, which it records.
struct Placed {
  int row, col;
  bool erase;  // it was drawn at its old place
};
inline Placed PlaceStep(Sprite& sprite, const Step& step, bool narrow) {
  Placed placed{step.old_row, step.old_col, sprite.Drawn};
  if (!placed.erase) {
    sprite.Drawn = true;
    return placed;
  }
  sprite.PrevRow = static_cast<int16_t>(step.old_row);
  sprite.PrevCol = static_cast<int16_t>(step.old_col);
  if (narrow) [[unlikely]] {
    sprite.Row = Narrow(step.new_row);
    sprite.Col = Narrow(step.new_col);
  } else {
    // Inside the limits the new place is a 16-bit one.
    sprite.Row = static_cast<int16_t>(step.new_row);
    sprite.Col = static_cast<int16_t>(step.new_col);
  }
  placed.row = sprite.Row;
  placed.col = sprite.Col;
  if (step.wrapped) {
    // MOVEBACK after a wrap leaves the sprite where it is.
    sprite.WrapRow = static_cast<int16_t>(step.old_row);
    sprite.WrapCol = static_cast<int16_t>(step.old_col);
    sprite.PrevRow = static_cast<int16_t>(placed.row);
    sprite.PrevCol = static_cast<int16_t>(placed.col);
  }
  return placed;
}

// Lists a placed step's erase at the old place, then its draw at the new one or its track.
inline void ListPuts(Puts& puts, Listed& listed, int s, Sprite& sprite, const Step& step,
                     const Placed& placed, const platform::ImageBlock& image) {
  if (placed.erase) {
    puts.erases[static_cast<size_t>(listed.erased++)] = {step.old_col, step.old_row, &image};
  }
  if (sprite.Track >= 0) [[unlikely]] {
    puts.track_sprites[static_cast<size_t>(listed.tracks)] = static_cast<int16_t>(s);
    puts.draws_before[static_cast<size_t>(listed.tracks++)] = static_cast<int16_t>(listed.drawn);
    return;
  }
  const int col = Clamped(placed.col, sprite.MaxCol);
  const int row = Clamped(placed.row, sprite.MaxRow);
  sprite.Col = static_cast<int16_t>(col);
  sprite.Row = static_cast<int16_t>(row);
  sprite.WrapRow = -1;
  sprite.WrapCol = -1;
  if (!image.empty()) puts.draws[static_cast<size_t>(listed.drawn++)] = {col, row, &image};
}

// Steps the sprites from `s` to `last` while each step is an ordinary one: no count
// overflows, no edge is reached, every number is in its table. Returns the first sprite
// it left as it was, for the full step, or last + 1. It calls nothing that can fail or
// wait: in a page it runs without the bookkeeping that calls which may wait need.
[[gnu::noinline]] int StepQuietly(Puts& puts, Listed& counts, int s, int last,
                                  const Limits& limits) noexcept {
  Sprite* const sprites = detail::tables.Sprites.data();
  const detail::StepTable* const steps = detail::tables.Steps.data();
  const platform::ImageBlock* const images = detail::tables.CharImage.data();
  Listed listed = counts;
  for (; s <= last; ++s) {
    Sprite& sprite = sprites[s];
    if (sprite.Speed == 0 || !sprite.Active) continue;
    const int countdown = NextCountdown(sprite);
    if (countdown == kCountOverflows) break;
    if (countdown >= 1) {
      CountDown(sprite, countdown);
      continue;
    }
    const int index = NextStepIndex(sprite.StepIndex);
    if (index < 1 || index > detail::kSteps) break;
    const detail::StepEntry& entry = steps[s].data()[index - 1];
    const Step step{sprite.Row, sprite.Col, sprite.Row + entry.Row, sprite.Col + entry.Col, false};
    if (!limits.Inside(step.new_row, step.new_col)) break;
    if (sprite.CharNo < 0 || sprite.CharNo > detail::kCharSlots) break;
    CountDown(sprite, countdown);
    sprite.StepIndex = static_cast<int16_t>(index);
    const Placed placed = PlaceStep(sprite, step, false);
    ListPuts(puts, listed, s, sprite, step, placed, images[sprite.CharNo]);
  }
  counts = listed;
  return s;
}

// The first pass: steps every sprite that is due, erasing it from its old place, and
// lists its draw at the new one, or its track.
void StepAndErase(Puts& puts) {
  auto& sprites = detail::tables.Sprites;
  auto& images = detail::tables.CharImage;
  Listed listed;
  int made = 0;
  auto make_erases = [&] {
    const int from = made;
    made = listed.erased;
    MakePuts(puts.erases.data(), from, listed.erased);
  };
  try {
    const Limits limits{BottomLimit, TopLimit, RightLimit, LeftLimit};
    // The table's own check stops a number past it.
    const int last = std::min<int>(HighestSprite, detail::kSpriteSlots);
    if (last < HighestSprite) static_cast<void>(sprites[last + 1]);
    // The ordinary steps quietly; each other one here, as it comes.
    for (int s = StepQuietly(puts, listed, 1, last, limits); s <= last;
         s = StepQuietly(puts, listed, s + 1, last, limits)) {
      Sprite& sprite = sprites[s];
      if (!StepDue(sprite)) continue;
      const detail::StepEntry& entry = detail::tables.Steps[s][sprite.StepIndex];
      Step step{sprite.Row, sprite.Col, sprite.Row + entry.Row, sprite.Col + entry.Col, false};
      bool narrow = false;
      if (!limits.Inside(step.new_row, step.new_col)) [[unlikely]] {
        make_erases();
        if (!EdgeStep(s, sprite, step)) continue;
        narrow = true;
      }
      const Placed placed = PlaceStep(sprite, step, narrow);
      ListPuts(puts, listed, s, sprite, step, placed, images[sprite.CharNo]);
    }
  } catch (...) {
    // A table's error while stepping: the erases listed before it are made, as they
    // would have been.
    if (made < listed.erased) make_erases();
    throw;
  }
  make_erases();
  puts.erased = listed.erased;
  puts.drawn = listed.drawn;
  puts.tracks = listed.tracks;
}

// The second pass: follows the tracks and draws every sprite at its new place, in the
// order of the sprites.
void TrackAndDraw(const Puts& puts, int steered) {
  int from = 0;
  for (int t = 0; t < puts.tracks; ++t) {
    const int s = puts.track_sprites[static_cast<size_t>(t)];
    const int before = puts.draws_before[static_cast<size_t>(t)];
    MakePuts(puts.draws.data(), from, before);
    from = before;
    if (s == steered) {
      detail::TrackTest(s);
    } else {
      detail::FollowTrack(s);
    }
    Sprite& sprite = detail::tables.Sprites[s];
    sprite.Col = static_cast<int16_t>(Clamped(sprite.Col, sprite.MaxCol));
    sprite.Row = static_cast<int16_t>(Clamped(sprite.Row, sprite.MaxRow));
    const platform::ImageBlock& image = detail::tables.CharImage[sprite.CharNo];
    if (!image.empty()) platform::PutImage(sprite.Col, sprite.Row, image);
    sprite.WrapRow = -1;
    sprite.WrapCol = -1;
  }
  MakePuts(puts.draws.data(), from, puts.drawn);
}

}  // namespace

void MOVE(Where where) {
  const bool outermost = detail::call_depth == 0;
  if (outermost) StartGameCall("MOVE", where);
  const long extra_counts = SlowdownFactor > 0 ? 20L * SlowdownFactor : 0L;
  // When nothing the program set can run in the pace's wait and the key's read, they can
  // raise no error for MOVE to handle and no routine sees the call depth: outside the
  // error handling, their calls cost a page no JavaScript round trip.
  const bool quiet = outermost && !platform::HandlersMayRun();
  KeyText key;
  if (quiet) [[likely]] {
    ClearEdgeHits();
    platform::PaceFrame(extra_counts);
    key = ReadKeyCode();
  }
  RunStartedRoutine("MOVE", where, outermost, [&] {
    if (!quiet) {
      ClearEdgeHits();
      platform::PaceFrame(extra_counts);
      key = ReadKeyCode();
    }
    const int steered = GiveKey(key);
    Puts puts;
    StepAndErase(puts);
    TrackAndDraw(puts, steered);
    detail::SpendSpriteWork(std::min<int>(HighestSprite, detail::kSpriteSlots),
                            puts.drawn + puts.tracks);
  });
  if (detail::frame_watcher) {
    // What the watcher calls costs the frame nothing: the game runs as it runs unwatched.
    const int64_t work = platform::FrameWorkSoFar();
    detail::frame_watcher();
    platform::SetFrameWork(work);
  }
}

}  // namespace fs::library
