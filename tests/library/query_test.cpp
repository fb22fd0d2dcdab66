// CHECKHIT, DISTANCE, GETANGLE, INFO and PIXELCOLOUR.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::library::testing {
namespace {

struct Placed {
  int s, col, row;
};

// With s3 at 0 and s2 above it, one target is tested and hit is 1 or 0. With both above 0 it is a
// range, and with both at 0 all sprites are searched; hit is then the number of the sprite found.
struct HitCase {
  const char* what;
  std::vector<Placed> sprites;  // sprite 1 is always at column 100, row 100
  int s2, s3, range;
  int hit;
};

// The distance is columns plus rows and must be less than the range: 4 + 3 = 7 is within 8, 4 + 4
// = 8 is not. Searches report the lowest number, not the nearest sprite: 12 at distance 3 wins
// over 15 at distance 2.
const HitCase kHits[] = {
    {"one target 7 away within 8", {{4, 104, 103}}, 4, 0, 8, 1},
    {"one target 8 away not within 8", {{4, 104, 104}}, 4, 0, 8, 0},
    {"one target above or left counts too", {{4, 97, 96}}, 4, 0, 8, 1},
    {"one target deleted", {}, 4, 0, 500, 0},
    {"a range gives the lowest number within",
     {{15, 101, 101}, {12, 103, 100}, {40, 100, 100}},
     10,
     39,
     12,
     12},
    {"a range leaves out sprites beyond it", {{9, 100, 100}, {40, 100, 101}}, 10, 39, 12, 0},
    {"all sprites never report sprite 1", {{60, 200, 100}}, 0, 0, 6, 0},
    {"all sprites give the lowest within",
     {{60, 101, 100}, {7, 150, 100}, {30, 99, 99}},
     0,
     0,
     6,
     30},
    {"Sprite.no2 0 with Sprite.no3 above 0", {{4, 100, 100}}, 0, 5, 6, 0},
    {"a negative Sprite.no2", {{4, 100, 100}}, -4, 0, 6, 0},
};

class CheckhitTest : public LibraryTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CheckhitTest, FindsTheSpriteWithinRange) {
  const HitCase& c = GetParam();
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 0, 0, "S", "S", "");
  // Sprite 4 is created and deleted so that the case without targets meets a sprite that once
  // existed. Its range of 500 would cover any place the sprite could be, so only its being
  // inactive can give 0.
  CREATE(4, 2, 10, 10, 0, 0, 0, "S", "S", "");
  DELETE(4, 0);
  for (const Placed& p : c.sprites) CREATE(p.s, 2, p.col, p.row, 0, 0, 0, "S", "S", "");
  // A value CHECKHIT never returns, so an expected 0 proves that it was written.
  int16_t hit = -9;
  CHECKHIT(1, c.s2, c.s3, c.range, hit);
  EXPECT_EQ(hit, c.hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckhitTest, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& param_info) {
                           return "Case" + std::to_string(param_info.index);
                         });

// Sprite.no1 before, inside and after the range looked at, ranges of 0 and less and too
// large to add to, sprites near in one direction and far in the other: CHECKHIT against
// the distances worked out here.
TEST_F(LibraryTest, CheckhitAgreesWithTheCityBlockDistanceEverywhere) {
  DefineThreeChars();
  constexpr int kCount = 24;
  int cols[kCount + 1] = {}, rows[kCount + 1] = {};
  bool active[kCount + 1] = {};
  // A fixed seed gives the same positions in every run, and unsigned arithmetic wraps without
  // undefined behaviour. Columns and rows fall in 90..110, before every fifth sprite is moved 60
  // rows down.
  unsigned seed = 7;
  for (int s = 1; s <= kCount; ++s) {
    seed = seed * 1103515245u + 12345u;
    cols[s] = 100 + static_cast<int>(seed >> 16) % 21 - 10;
    rows[s] = 100 + static_cast<int>(seed >> 8) % 21 - 10;
    if (s % 5 == 0) rows[s] += 60;  // near in columns, far in rows
    CREATE(s, 2, cols[s], rows[s], 0, 0, 0, "S", "S", "");
    // Sprites 3, 10, 17 and 24 are deleted, so the lists below include an inactive single target
    // (3) and an inactive first sprite (24).
    active[s] = s % 7 != 3;
    if (!active[s]) {
      DELETE(s, 0);  // then at column 0, row 0
      cols[s] = rows[s] = 0;
    }
  }
  const int kRanges[][2] = {{0, 0}, {6, 0}, {3, 0}, {2, 20}, {12, 13}, {1, 12}, {9, 24}};
  const int kReaches[] = {-5, 0, 1, 3, 8, 15, 70, 2147483647};
  for (const int s1 : {1, 2, 9, 12, 13, 20, 24}) {
    for (const auto& range : kRanges) {
      for (const int r : kReaches) {
        // The rule CHECKHIT must match. The comparison is strict, so reaches of 0 and -5 find
        // nothing, even for two sprites in the same place.
        const auto near = [&](int i) {
          return active[i] && std::abs(rows[s1] - rows[i]) + std::abs(cols[s1] - cols[i]) < r;
        };
        int expected = 0;
        if (range[1] == 0 && range[0] > 0) {
          expected = near(range[0]) ? 1 : 0;
        } else {
          const int from = range[0] == 0 ? 1 : range[0], to = range[0] == 0 ? kCount : range[1];
          for (int i = from; i <= to && expected == 0; ++i) {
            // A search passes over the first sprite itself, which would otherwise be found at
            // distance 0. It stops at the first match, so the lowest number wins.
            if (i != s1 && near(i)) expected = i;
          }
        }
        // Whole numbers and argument objects take different ways: the same hit and work.
        int hit = -9, object_hit = -9;
        const int64_t before = platform::FrameWorkSoFar();
        CHECKHIT(s1, range[0], range[1], r, hit);
        const int64_t work = platform::FrameWorkSoFar() - before;
        // Multiplying by 1.0 makes the arguments doubles, which sends the call through the
        // argument objects. Both ways must also add the same amount to the frame's work.
        CHECKHIT(s1 * 1.0, range[0] * 1.0, range[1] * 1.0, r * 1.0, object_hit);
        EXPECT_EQ(hit, expected) << "sprite " << s1 << " against " << range[0] << ".." << range[1]
                                 << " within " << r;
        EXPECT_EQ(object_hit, expected);
        EXPECT_EQ(platform::FrameWorkSoFar() - before - work, work);
      }
    }
  }
}

TEST_F(LibraryTest, CheckhitOfANegativeFirstSpriteIsOutOfTheTable) {
  DefineThreeChars();
  int hit = 0;
  // The error does not depend on the range: even 0, which could never give a hit, must raise it.
  for (const int range : {0, 8}) {
    EXPECT_EQ(Catch([&] { CHECKHIT(-1, 2, 5, range, hit); }).number,
              platform::kSubscriptOutOfRange);
  }
}

TEST_F(LibraryTest, CheckhitNeedsNoActiveFirstSprite) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 0, 0, "S", "S", "");
  // Placed at 0, 0, just where the deleted sprite 1 reads, so the distance is 0 and within 3. The
  // target has to be active; the first sprite does not.
  CREATE(2, 2, 0, 0, 0, 0, 0, "S", "S", "");
  DELETE(1, 0);  // reads as position 0, 0
  int16_t hit = 0;
  CHECKHIT(1, 2, 0, 3, hit);
  EXPECT_EQ(hit, 1);
}

TEST_F(LibraryTest, DistanceIsCityBlockOrMinusOne) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 0, 0, "S", "S", "");
  CREATE(2, 2, 130, 60, 0, 0, 0, "S", "S", "");
  int16_t d = 0;
  // 30 columns plus 40 rows make 70, the same in either order. Once sprite 2 is deleted the result
  // is -1, which cannot be mistaken for a distance.
  DISTANCE(1, 2, d);
  EXPECT_EQ(d, 70);
  DISTANCE(2, 1, d);
  EXPECT_EQ(d, 70);
  DELETE(2, 0);
  DISTANCE(1, 2, d);
  EXPECT_EQ(d, -1);
}

// Angles run clockwise from north in whole degrees: 10 right and 10 up is 45, and 100 right and 10
// up is 84. Straight up reports 360, not 0, and two sprites in the same place report 90.
struct AngleCase {
  int col, row;  // of sprite 2; sprite 1 is at column 50, row 100
  int angle;
};

class GetangleTest : public LibraryTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(GetangleTest, CompassDirectionTowardsTheSecondSprite) {
  DefineThreeChars();
  CREATE(1, 1, 50, 100, 0, 0, 0, "S", "S", "");
  CREATE(2, 2, GetParam().col, GetParam().row, 0, 0, 0, "S", "S", "");
  int16_t angle = -1;
  GETANGLE(1, 2, angle);
  EXPECT_EQ(angle, GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetangleTest,
                         ::testing::Values(AngleCase{60, 90, 45}, AngleCase{40, 100, 270},
                                           AngleCase{50, 100, 90}, AngleCase{50, 20, 360},
                                           AngleCase{50, 150, 180}, AngleCase{90, 100, 90},
                                           AngleCase{40, 110, 225}, AngleCase{60, 110, 135},
                                           AngleCase{40, 90, 315}, AngleCase{150, 90, 84}));

TEST_F(LibraryTest, InfoReportsTheKeyStepOfAKeyboardSprite) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
  EXPECT_EQ(InfoOf(1).pixelspermove, 4);
  Control(1, "Y", "Y", 7, {}, {}, {}, {kRightArrow, 2});
  // MOTION replaces the key step of 7 with 9, and INFO then reports that instead of the 4 given to
  // CREATE.
  MOTION(1, -1, -1, 9);
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.pixelspermove, 9);
  EXPECT_EQ(info.direction, 90);
  EXPECT_EQ(info.char_no, 1);
  EXPECT_EQ(info.edge, "");
}

// A game's usual call (whole numbers, and int or int16_t variables of one type) takes a
// shorter way than one with argument objects (here: a real sprite number, which they
// round): all must report the same, errors included.
template <class Result>
std::vector<int> InfoAs(double sprite_no, bool through_objects, std::string& edge) {
  Result col = -1, row = -1, speed = -1, direction = -1, char_no = -1, pixels = -1;
  // A marker that is no edge letter, so a call that fails to write the edge shows up when the
  // strings are compared.
  edge = "old";
  if (through_objects) {
    // The product is a double, which selects the way through argument objects; the cast in the
    // other branch selects the short way.
    INFO(sprite_no * 1.0, col, row, speed, direction, char_no, edge, pixels);
  } else {
    INFO(static_cast<int>(sprite_no), col, row, speed, direction, char_no, edge, pixels);
  }
  // The order matters to the caller: index 5 is the step in pixels. The edge goes back through the
  // reference parameter.
  return {col, row, speed, direction, char_no, pixels};
}

TEST_F(LibraryTest, PlainVariablesGetWhatArgumentObjectsGet) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
  CREATE(2, 2, 280, 100, 40, 6, 90, "S", "S", "");  // stays at the right edge
  CREATE(3, 3, 104, 102, 0, 4, 0, "S", "S", "");
  Control(3, "Y", "Y", 7, {}, {}, {}, {kRightArrow, 2});
  // Time enough for sprite 2 to go 286, 292, 298 and stop there, since 304 would pass the limit of
  // 303. Being due in each frame, it still reports "R" after the last one.
  for (int frame = 0; frame < 20; ++frame) MOVE();
  for (int s = 1; s <= 3; ++s) {
    std::string by_objects, narrow, wide;
    const std::vector<int> expected = InfoAs<int>(s, true, by_objects);
    EXPECT_EQ(InfoAs<int16_t>(s, false, narrow), expected) << "sprite " << s;
    EXPECT_EQ(InfoAs<int>(s, false, wide), expected) << "sprite " << s;
    EXPECT_EQ(narrow, by_objects);
    EXPECT_EQ(wide, by_objects);
    if (s == 2) {
      EXPECT_EQ(by_objects, "R");
    }
    if (s == 3) {
      EXPECT_EQ(expected[5], 7) << "a steered sprite's key step";
    }
  }

  int16_t hit = -1, count = -1;
  int wide_hit = -1, wide_count = -1, by_objects = -1;
  // Sprite 3 is 4 columns and 2 rows from sprite 1, so 6 is within 10; sprite 2 is 198 columns
  // away.
  CHECKHIT(1, 2, 3, 10, hit);
  CHECKHIT(1, 2, 3, 10, wide_hit);
  CHECKHIT(1.0, 2, 3, 10, by_objects);
  EXPECT_EQ(by_objects, 3);
  EXPECT_EQ(hit, 3);
  EXPECT_EQ(wide_hit, 3);
  ACTIVE(1, 3, count);
  ACTIVE(1, 3, wide_count);
  ACTIVE(1.0, 3, by_objects);
  EXPECT_EQ(by_objects, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(wide_count, 3);

  int16_t c = 0, r = 0, sp = 0, d = 0, ch = 0, p = 0;
  std::string e;
  // A number above the table gives the library's own error 191, with the same text either way,
  // while a negative one gives the runtime's subscript error 9. Reversed ranges have their own
  // numbers, 131 for CHECKHIT and 102 for ACTIVE.
  const Raised info = Catch([&] { INFO(91, c, r, sp, d, ch, e, p); });
  EXPECT_EQ(info.number, 191);
  EXPECT_EQ(info.message, Catch([&] { InfoAs<int>(91.0, true, e); }).message);
  EXPECT_EQ(Catch([&] { InfoAs<int>(-1, false, e); }).number, 9);
  EXPECT_EQ(Catch([&] { CHECKHIT(1, 5, 3, 6, hit); }).number, 131);
  EXPECT_EQ(hit, 0) << "Hit is cleared before the checks";
  EXPECT_EQ(Catch([&] { ACTIVE(5, 3, wide_count); }).number, 102);
}

// A bad sprite number's error goes to the handler, which returns: the game's call is
// abandoned and writes nothing, into plain variables or argument objects alike. A good
// number then reports again, the quick way and the full one (a sprite at an edge).
TEST_F(LibraryTest, AHandledInfoErrorWritesNothing) {
  DefineThreeChars();
  CREATE(1, 1, 100, 60, 0, 4, 90, "S", "S", "");
  CREATE(2, 2, 280, 100, 40, 6, 90, "S", "S", "");  // stops at the right edge
  for (int frame = 0; frame < 20; ++frame) MOVE();
  std::vector<int> errors;
  // With a handler installed that returns, the failed INFO comes back to the test normally, so the
  // variables can be examined after the call.
  InstallErrorHandler(
      [&](const platform::BasicError& e, const Where&) { errors.push_back(e.number()); });
  const auto info_of = [](auto sprite_no, auto& n, std::string& edge) {
    // Filled afresh before each call, so anything INFO wrote before giving up would replace a -7
    // or the "old" edge.
    n = {-7, -7, -7, -7, -7, -7};
    edge = "old";
    INFO(sprite_no, n[0], n[1], n[2], n[3], n[4], edge, n[5]);
  };
  for (const int sprite_no : {0, 91, -1}) {
    std::array<int16_t, 6> narrow{};
    std::array<int, 6> wide{};
    std::string narrow_edge, wide_edge;
    info_of(sprite_no, narrow, narrow_edge);
    info_of(sprite_no, wide, wide_edge);
    EXPECT_EQ(narrow, (std::array<int16_t, 6>{-7, -7, -7, -7, -7, -7})) << sprite_no;
    EXPECT_EQ(wide, (std::array<int, 6>{-7, -7, -7, -7, -7, -7})) << sprite_no;
    EXPECT_EQ(narrow_edge, "old");
    EXPECT_EQ(wide_edge, "old");
  }
  // Two errors for each bad number, one from the int16_t call and one from the int call: 0 and 91
  // give 191, and -1 gives 9.
  EXPECT_EQ(errors, (std::vector<int>{191, 191, 191, 191, 9, 9}));
  std::array<int, 6> n{};
  std::string edge;
  info_of(1, n, edge);
  EXPECT_EQ(n, (std::array<int, 6>{100, 60, 0, 90, 1, 4}));
  EXPECT_EQ(edge, "");
  info_of(2, n, edge);
  EXPECT_EQ(n, (std::array<int, 6>{298, 100, 40, 90, 2, 6}));
  EXPECT_EQ(edge, "R");
}

struct CornerCase {
  int screen_mode;
  int col, row;
  // The distance from the first corner to the last: 16 by 12 in mode 1 and 32 by 30 in mode 2. The
  // far cases put the last corner on the screen's final pixel: 303 + 16 = 319 and 187 + 12 = 199,
  // or 607 + 32 = 639 and 449 + 30 = 479.
  int w, h;  // the corners' offsets
};

class PixelcolourTest : public LibraryTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(PixelcolourTest, ReadsTheFourCornersOfTheImage) {
  const CornerCase& c = GetParam();
  DefineThreeChars(c.screen_mode);
  // The corners are coloured before CREATE, because the picture is combined with what is already
  // on the screen. Three corners keep their colour; the last becomes 4 ^ 12 = 8.
  platform::SetPixel(c.col, c.row, 1);
  platform::SetPixel(c.col + c.w, c.row, 2);
  platform::SetPixel(c.col, c.row + c.h, 3);
  platform::SetPixel(c.col + c.w, c.row + c.h, 4);
  CREATE(1, 1, c.col, c.row, 0, 0, 0, "S", "S", "");
  int16_t tl = 0, tr = 0, bl = 0, br = 0;
  PIXELCOLOUR(1, tl, tr, bl, br);
  EXPECT_EQ(tl, 1);
  EXPECT_EQ(tr, 2);
  EXPECT_EQ(bl, 3);
  EXPECT_EQ(br, 4 ^ 12) << "the picture's last pixel on the screen's";
}

INSTANTIATE_TEST_SUITE_P(Modes, PixelcolourTest,
                         ::testing::Values(CornerCase{1, 0, 0, 16, 12},
                                           CornerCase{1, 303, 187, 16, 12},
                                           CornerCase{2, 0, 0, 32, 30},
                                           CornerCase{2, 607, 449, 32, 30}));

TEST_F(LibraryTest, PixelcolourOutsideTheScreenIsMinusOne) {
  DefineThreeChars(1);
  CREATE(1, 1, 303, 187, 0, 0, 0, "S", "S", "");
  // Only the variable changes, not the screen, which is still 320 by 200. From 303, 187 the far
  // corners are at column 335 and row 217, both outside, while the first corner is still on the
  // screen and reads 0.
  ScreenMode = 2;  // the game switched modes: the corners are read 32 x 30 apart
  int16_t tl = 0, tr = 0, bl = 0, br = 0;
  PIXELCOLOUR(1, tl, tr, bl, br);
  EXPECT_EQ(tl, 0);
  EXPECT_EQ(tr, -1);
  EXPECT_EQ(bl, -1);
  EXPECT_EQ(br, -1);
}

}  // namespace
}  // namespace fs::library::testing
