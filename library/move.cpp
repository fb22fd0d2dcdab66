#include <array>
#include <cstdint>
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/machine.h"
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
  if (sprite.Speed == -1) {
    sprite.Speed = 0;
    sprite.Countdown = 1;
  }
  if (sprite.Countdown == 0) sprite.Countdown = Narrow(sprite.Wait + 1);
  sprite.Countdown = Narrow(sprite.Countdown - 1);
  if (sprite.Countdown >= 1) return false;
  if (--sprite.StepIndex == 0) sprite.StepIndex = detail::kSteps;
  return true;
}

// A step that reaches an edge: the sprite's edge modes decide. False when the sprite was
// deleted there.
[[gnu::noinline]] bool EdgeStep(int s, Sprite& sprite, Step& step) {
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

}  // namespace

void MOVE(Where where) {
  RunRoutine(where, [&] {
    auto& sprites = detail::tables.Sprites;
    auto& images = detail::tables.CharImage;
    // Mostly 0 already: a look costs less than a store.
    for (Sprite& sprite : sprites) {
      if (sprite.EdgeHit != 0) sprite.EdgeHit = 0;
    }

    platform::PaceFrame(SlowdownFactor > 0 ? 20L * SlowdownFactor : 0L);

    LastKeyCode = 0;
    const std::string key = platform::ReadKey();
    if (key.size() >= 2) {
      LastKeyCode = static_cast<unsigned char>(key[1]);
    } else if (key.size() == 1) {
      int code = static_cast<unsigned char>(key[0]);
      if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
      LastKeyCode = static_cast<int16_t>(code);
    }
    int steered = 0;
    if (LastKeyCode > 0) {
      if (QuestionPending) {
        detail::TypeAnswerKey(LastKeyCode, key);
      } else {
        steered = KeyStep(LastKeyCode);
      }
    }

    // All erasing comes before all drawing, so that overlapping sprites leave no traces.
    std::array<int16_t, detail::kSpriteSlots + 1> move_list;
    int listed = 0;
    platform::Machine& machine = platform::Machine::Current();
    // The puts go in runs: every other operation (an edge mode's, a track's) comes
    // between two of them, and an error ends the one under way.
    platform::Machine::PutRun run = machine.BeginRun();
    auto other_operation = [&](auto&& operation) {
      machine.EndRun(run);
      const auto result = operation();
      run = machine.BeginRun();
      return result;
    };
    try {
      for (int s = 1; s <= HighestSprite; ++s) {
        Sprite& sprite = sprites[s];
        if (!StepDue(sprite)) continue;
        // In locals, not in a Step: most steps reach no edge, and then nothing goes through
        // memory.
        const int old_row = sprite.Row;
        const int old_col = sprite.Col;
        const detail::StepEntry& entry = detail::tables.Steps[s][sprite.StepIndex];
        int new_row = old_row + entry.Row;
        int new_col = old_col + entry.Col;
        bool wrapped = false;
        if (!(new_row < BottomLimit && new_row > TopLimit && new_col < RightLimit &&
              new_col > LeftLimit)) [[unlikely]] {
          Step step{old_row, old_col, new_row, new_col, false};
          if (!other_operation([&] { return EdgeStep(s, sprite, step); })) continue;
          new_row = step.new_row;
          new_col = step.new_col;
          wrapped = step.wrapped;
        }
        move_list[static_cast<size_t>(listed++)] = static_cast<int16_t>(s);
        if (!sprite.Drawn) {
          sprite.Drawn = true;
          continue;
        }
        sprite.PrevRow = static_cast<int16_t>(old_row);
        sprite.PrevCol = static_cast<int16_t>(old_col);
        sprite.Row = Narrow(new_row);
        sprite.Col = Narrow(new_col);
        machine.PutInRun(run, old_col, old_row, images[sprite.CharNo]);
        if (wrapped) {
          // MOVEBACK after a wrap leaves the sprite where it is.
          sprite.WrapRow = static_cast<int16_t>(old_row);
          sprite.WrapCol = static_cast<int16_t>(old_col);
          sprite.PrevRow = sprite.Row;
          sprite.PrevCol = sprite.Col;
        }
      }

      for (int i = 0; i < listed; ++i) {
        const int s = move_list[static_cast<size_t>(i)];
        Sprite& sprite = sprites[s];
        if (sprite.Track >= 0) [[unlikely]] {
          other_operation([&] {
            if (s == steered) {
              detail::TrackTest(s);
            } else {
              detail::FollowTrack(s);
            }
            return true;
          });
        }
        if (sprite.Col < 0) sprite.Col = 0;
        if (sprite.Row < 0) sprite.Row = 0;
        if (sprite.Col > sprite.MaxCol) sprite.Col = sprite.MaxCol;
        if (sprite.Row > sprite.MaxRow) sprite.Row = sprite.MaxRow;
        const platform::ImageBlock& image = images[sprite.CharNo];
        if (!image.empty()) machine.PutInRun(run, sprite.Col, sprite.Row, image);
        sprite.WrapRow = -1;
        sprite.WrapCol = -1;
      }
    } catch (...) {
      machine.EndRun(run);
      throw;
    }
    machine.EndRun(run);
  });
}

}  // namespace fs::library
