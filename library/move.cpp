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

// Counts down sprite s's wait; true when a step is due in this frame. Inline: it runs for
// every sprite of every frame.
inline bool StepDue(Sprite& sprite) {
  if (sprite.Speed == 0 || !sprite.Active) return false;
  int countdown = sprite.Countdown;
  if (sprite.Speed == -1) {
    sprite.Speed = 0;
    countdown = 1;
  }
  // A restart at Wait + 1 and the count down by one, each overflowing where the 16-bit
  // field would.
  if (countdown == 0) {
    if (sprite.Wait == INT16_MAX) platform::RaiseRuntimeError(platform::kOverflow);
    countdown = sprite.Wait;
  } else {
    if (countdown == INT16_MIN) platform::RaiseRuntimeError(platform::kOverflow);
    --countdown;
  }
  sprite.Countdown = static_cast<int16_t>(countdown);
  if (countdown >= 1) return false;
  if (--sprite.StepIndex == 0) sprite.StepIndex = detail::kSteps;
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

// The first pass: steps every sprite that is due, erasing it from its old place, and
// lists its draw at the new one, or its track.
void StepAndErase(Puts& puts) {
  auto& sprites = detail::tables.Sprites;
  auto& images = detail::tables.CharImage;
  // The counts stay in registers; the lists' stores are of other types.
  int erased = 0, drawn = 0, tracks = 0, made = 0;
  auto make_erases = [&] {
    const int from = made;
    made = erased;
    MakePuts(puts.erases.data(), from, erased);
  };
  try {
    const int bottom = BottomLimit, top = TopLimit, right = RightLimit, left = LeftLimit;
    // The table's own check stops a number past it.
    const int last = std::min<int>(HighestSprite, detail::kSpriteSlots);
    if (last < HighestSprite) static_cast<void>(sprites[last + 1]);
    for (int s = 1; s <= last; ++s) {
      Sprite& sprite = sprites[s];
      if (!StepDue(sprite)) continue;
      const int old_row = sprite.Row;
      const int old_col = sprite.Col;
      const detail::StepEntry& entry = detail::tables.Steps[s][sprite.StepIndex];
      int new_row = old_row + entry.Row;
      int new_col = old_col + entry.Col;
      bool wrapped = false;
      // Inside the limits the new place is a 16-bit one.
      bool narrow = false;
      if (!(new_row < bottom && new_row > top && new_col < right && new_col > left)) [[unlikely]] {
        make_erases();
        Step step{old_row, old_col, new_row, new_col, false};
        if (!EdgeStep(s, sprite, step)) continue;
        new_row = step.new_row;
        new_col = step.new_col;
        wrapped = step.wrapped;
        narrow = true;
      }
      // The place it is drawn at, kept in registers.
      int row = old_row, col = old_col;
      const bool erase = sprite.Drawn;
      if (!erase) {
        sprite.Drawn = true;
      } else {
        sprite.PrevRow = static_cast<int16_t>(old_row);
        sprite.PrevCol = static_cast<int16_t>(old_col);
        if (narrow) [[unlikely]] {
          sprite.Row = Narrow(new_row);
          sprite.Col = Narrow(new_col);
        } else {
          sprite.Row = static_cast<int16_t>(new_row);
          sprite.Col = static_cast<int16_t>(new_col);
        }
        row = sprite.Row;
        col = sprite.Col;
        if (wrapped) {
          // MOVEBACK after a wrap leaves the sprite where it is.
          sprite.WrapRow = static_cast<int16_t>(old_row);
          sprite.WrapCol = static_cast<int16_t>(old_col);
          sprite.PrevRow = static_cast<int16_t>(row);
          sprite.PrevCol = static_cast<int16_t>(col);
        }
      }
      const platform::ImageBlock& image = images[sprite.CharNo];
      if (erase) puts.erases[static_cast<size_t>(erased++)] = {old_col, old_row, &image};
      if (sprite.Track >= 0) [[unlikely]] {
        puts.track_sprites[static_cast<size_t>(tracks)] = static_cast<int16_t>(s);
        puts.draws_before[static_cast<size_t>(tracks++)] = static_cast<int16_t>(drawn);
        continue;
      }
      col = Clamped(col, sprite.MaxCol);
      row = Clamped(row, sprite.MaxRow);
      sprite.Col = static_cast<int16_t>(col);
      sprite.Row = static_cast<int16_t>(row);
      sprite.WrapRow = -1;
      sprite.WrapCol = -1;
      if (!image.empty()) puts.draws[static_cast<size_t>(drawn++)] = {col, row, &image};
    }
  } catch (...) {
    // A table's error while stepping: the erases listed before it are made, as they
    // would have been.
    if (made < erased) make_erases();
    throw;
  }
  make_erases();
  puts.erased = erased;
  puts.drawn = drawn;
  puts.tracks = tracks;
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
