#include <array>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// Whether a pixel of colour c may be used by a sprite on track t.
bool IsOpen(int c, int t) { return t == 0 ? c == 0 : c >= t; }

// Direction codes of the follower: 0 up, 1 right, 2 down, 3 left (code x 90 = compass).
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

}  // namespace

void TRACK(StrArg row_col, IntArg number, IntArg start, IntArg end, IntArg width, StrArg track,
           Where where) {
  RunRoutine("TRACK", where, [&] {
    platform::UpperCaseInPlace(row_col.get());
    platform::UpperCaseInPlace(track.get());
    const std::string& kind = row_col;
    const bool row = kind == "ROW";
    if (!row && kind != "COL") {
      RaiseLibraryError(151, "CALL TRACK: Row/Column not equal to 'ROW' or 'COL' ");
    }
    const bool small = ScreenMode == 1;
    const int number_limit = row ? (small ? 199 : 480) : (small ? 320 : 640);
    const int start_limit = row ? (small ? 320 : 640) : (small ? 199 : 480);
    if (number > number_limit || start > start_limit) {
      RaiseLibraryError(154, "CALL TRACK: Column or start/end row number outside allowable range");
    }
    const std::string& t = track;
    if (t != "0" && !(t >= "A" && t <= "F")) {
      RaiseLibraryError(157, "CALL TRACK: Track not 0 or between A and F");
    }
    const int colour = t.size() == 1 && t[0] >= 'A' && t[0] <= 'F' ? t[0] - 'A' + 10 : 0;
    // A width of 0 or less draws the thinnest bar, one pixel across.
    const int thickness = width > 0 ? width.get() : 0;
    if (number < 0) number = 0;
    if (start < 0) start = 0;
    const int across = platform::ToInt16(number + thickness);
    if (row) {
      platform::DrawLine(start, number, end, across, colour, platform::LineForm::kFilledBox);
    } else {
      platform::DrawLine(number, start, across, end, colour, platform::LineForm::kFilledBox);
    }
  });
}

namespace detail {

void TrackTest(int s) {
  Sprite& sprite = tables.Sprites[s];
  // The old picture is erased and the new one not drawn yet, and a picture's top-left
  // pixel is background: this is the screen under the new position.
  if (IsOpen(platform::GetPixel(sprite.Col, sprite.Row), sprite.Track)) return;
  if (sprite.WrapCol >= 0) {
    sprite.Col = sprite.WrapCol;
    sprite.Row = sprite.WrapRow;
  } else {
    sprite.Col = sprite.PrevCol;
    sprite.Row = sprite.PrevRow;
  }
}

void FollowTrack(int s) {
  Sprite& sprite = tables.Sprites[s];
  const int p = sprite.Pixelspermove;
  const int pr = sprite.PrevRow;
  const int pc = sprite.PrevCol;

  // Probe order: up, down, left, right.
  std::array<bool, 4> open{};
  std::array<int, 4> listed{};
  int listed_count = 0;
  auto probe = [&](int code, int x, int y) {
    if (!IsOpen(platform::GetPixel(x, y), sprite.Track)) return;
    open[static_cast<size_t>(code)] = true;
    listed[static_cast<size_t>(listed_count++)] = code;
  };
  probe(kUp, pc, pr - p);
  probe(kDown, pc, pr + p);
  probe(kLeft, pc - p, pr);
  probe(kRight, pc + p, pr);

  const int d = sprite.Direction;
  // Track sprites are meant to run along the four compass directions; any other
  // direction is taken as the nearest of them (360 is up, like 0).
  const int heading = (((d % 360 + 360) % 360 + 45) / 90) % 4;
  const int back = (heading + 2) % 4;
  int counted = 0;
  int only = kUp;
  for (int code = 0; code < 4; ++code) {
    if (code == back || !open[static_cast<size_t>(code)]) continue;
    ++counted;
    only = code;
  }

  auto go = [&](int code) {
    int row = pr;
    int col = pc;
    if (code == kUp) row = pr - p;
    if (code == kDown) row = pr + p;
    if (code == kLeft) col = pc - p;
    if (code == kRight) col = pc + p;
    sprite.Row = platform::ToInt16(row);
    sprite.Col = platform::ToInt16(col);
  };

  if (counted == 1) {
    go(only);
    if (only * 90 != (d == 360 ? 0 : d)) MOTION(s, -1, only * 90, -1);
  } else if (counted >= 2) {
    int code = back;
    while (code == back) {
      int r = 0;
      RANDOM(1, listed_count, r);
      code = listed[static_cast<size_t>(r - 1)];
    }
    go(code);
    MOTION(s, -1, code * 90, -1);
  } else {
    if (back == kUp || back == kDown) {
      sprite.Row = static_cast<int16_t>(pr);
    } else {
      sprite.Col = static_cast<int16_t>(pc);
    }
    MOTION(s, -1, back * 90, -1);
  }
}

}  // namespace detail

}  // namespace fs::library
