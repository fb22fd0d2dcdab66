// The platform core through its public operations, on a backend with a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "test_backend.h"

namespace fs::platform {
namespace {

using testing::TestBackend;

class CoreTest : public ::testing::Test {
 protected:
  TestBackend backend;
  Machine machine{backend};

  std::vector<uint8_t> Screen() const {
    const Frame f = machine.CurrentFrame();
    return {f.pixels, f.pixels + f.width * f.height};
  }
};

int RaisedNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(CoreTest, PuttingABlockTwiceRestoresTheScreen) {
  for (int mode : {13, 12}) {
    SetMode(mode);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) SetPixel(x, y, (x * 7 + y * 3) % 16);
    }
    ImageBlock block;
    GetImage(3, 4, 35, 34, block);
    EXPECT_EQ(block.width, 33);
    EXPECT_EQ(block.height, 31);
    const auto before = Screen();
    PutImage(20, 5, block);
    EXPECT_NE(Screen(), before);
    PutImage(20, 5, block);
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(CoreTest, ABlockThatDoesNotLieWhollyOnTheScreenIsRefused) {
  SetMode(13);
  ImageBlock block;
  GetImage(0, 0, 16, 12, block);
  EXPECT_EQ(RaisedNumber([&] { PutImage(-1, 0, block); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([&] { PutImage(0, -1, block); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([&] { PutImage(304, 0, block); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([&] { PutImage(0, 188, block); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([&] { PutImage(303, 187, block); }), 0);  // just touches the corner
  EXPECT_EQ(RaisedNumber([&] { PutImage(0, 0, ImageBlock{}); }), kIllegalFunctionCall);
}

// MOVE puts its blocks in lists: they must meet the backend and deliver events at the
// same puts as PutImage calls, an error among them included, and leave the same screen and
// the same text rows drawn over.
TEST_F(CoreTest, PutImagesMeetsEventsWherePutImageDoes) {
  struct Outcome {
    std::vector<std::vector<uint8_t>> screen_when_handled;
    std::vector<int> errors_at;
    std::vector<uint8_t> screen;
  };
  auto screen_of = [](const Machine& m) {
    const Frame f = m.CurrentFrame();
    return std::vector<uint8_t>(f.pixels, f.pixels + f.width * f.height);
  };
  // In both modes: the 640-wide screen's blocks may be put in wider pieces.
  auto play = [&](int mode, bool in_lists) {
    TestBackend keys;
    Machine m{keys};
    m.SetMode(mode);
    const int w = mode == 13 ? 17 : 33, h = mode == 13 ? 13 : 31;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) m.SetPixel(x, y, (x + y) % 16);
    }
    ImageBlock block;
    m.GetImage(0, 0, w - 1, h - 1, block);
    m.Locate(6, 1);
    m.Print("ab", false);
    m.Locate(14, 1);
    m.Print("ab", false);
    if (in_lists) {
      const PlacedImage one{0, 100, &block};
      m.PutImages({&one, 1});
    } else {
      PutImage(0, 100, block);  // m is the current machine
    }
    m.Locate(14, 1);
    m.Print("ab", false);  // drawn again only if its row is known to be drawn over
    Outcome out;
    m.OnKey(1, [&] { out.screen_when_handled.push_back(screen_of(m)); });
    m.KeyEvents(1, true);
    std::vector<PlacedImage> puts;
    for (int i = 0; i < 300; ++i) {
      const int x = i == 150 ? m.width() - 10 : (i * 7) % 300;  // one block off the screen
      puts.push_back({x, 36 + i % 9, &block});
    }
    // F1 is pressed before puts 5, 75, 145, ... and taken at the next look.
    const std::vector<size_t> starts = {0, 5, 75, 145, 215, 285, puts.size()};
    for (size_t b = 0; b + 1 < starts.size(); ++b) {
      if (b > 0) keys.Key(KeySink::kExtended + 59);
      size_t i = starts[b];
      const size_t to = starts[b + 1];
      while (i < to) {
        try {
          if (in_lists) {
            m.PutImages(std::span(puts).subspan(i, to - i));
            i = to;
          } else {
            PutImage(puts[i].x, puts[i].y, block);
            ++i;
          }
        } catch (const BasicError& e) {
          EXPECT_EQ(e.number(), kIllegalFunctionCall);
          out.errors_at.push_back(static_cast<int>(i));
          i = 151;  // on after the put that raised it
        }
      }
    }
    m.Locate(6, 1);
    m.Print("ab", false);  // drawn again only where its row is known to be drawn over
    out.screen = screen_of(m);
    return out;
  };
  for (const int mode : {13, 12}) {
    SCOPED_TRACE(mode);
    const Outcome one_by_one = play(mode, false);
    const Outcome in_lists = play(mode, true);
    EXPECT_EQ(one_by_one.screen_when_handled.size(), 4u);
    EXPECT_TRUE(in_lists.screen_when_handled == one_by_one.screen_when_handled);
    EXPECT_EQ(one_by_one.errors_at, std::vector<int>{150});
    EXPECT_EQ(in_lists.errors_at, std::vector<int>{145});  // the list that began there
    EXPECT_TRUE(in_lists.screen == one_by_one.screen);
  }
}

TEST_F(CoreTest, ModeSwitchRules) {
  SetMode(13);
  SetPixel(5, 5, 200);
  SetPalette(3, 63);
  Locate(4, 7);
  SetMode(13);  // the mode already in force changes nothing
  EXPECT_EQ(GetPixel(5, 5), 200);
  EXPECT_EQ(GetPalette(3), 63);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 7);
  SetMode(12);  // another mode clears, homes and restores the default colours
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(GetPixel(5, 5), 0);
  EXPECT_EQ(GetPalette(3), DefaultPalette(12, 3));
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(TextColumns(), 80);
  EXPECT_EQ(TextRows(), 30);
  EXPECT_EQ(RaisedNumber([] { SetMode(7); }), kIllegalFunctionCall);
}

TEST_F(CoreTest, DefaultPalettes) {
  struct Case {
    int mode, attribute, r, g, b;
  } cases[] = {{12, 0, 0, 0, 0},     {12, 6, 42, 21, 0},    {12, 9, 21, 21, 63},
               {12, 15, 63, 63, 63}, {13, 16, 0, 0, 0},     {13, 23, 24, 24, 24},
               {13, 31, 63, 63, 63}, {13, 32, 0, 0, 63},    {13, 36, 63, 0, 63},
               {13, 40, 63, 0, 0},   {13, 44, 63, 63, 0},   {13, 48, 0, 63, 0},
               {13, 52, 0, 63, 63},  {13, 55, 0, 16, 63},   {13, 57, 39, 31, 63},
               {13, 104, 0, 0, 28},  {13, 247, 11, 12, 16}, {13, 248, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultPalette(c.mode, c.attribute), c.r + 256L * c.g + 65536L * c.b)
        << "mode " << c.mode << " attribute " << c.attribute;
  }
}

TEST_F(CoreTest, SetPaletteRefusesWhatTheModeCannotShow) {
  SetMode(12);
  EXPECT_EQ(RaisedNumber([] { SetPalette(16, 0); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([] { SetPalette(1, 64); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([] { SetPalette(1, 64L * 65536); }), kIllegalFunctionCall);
  SetPalette(1, 30 + 256 * 25 + 65536 * 40);
  EXPECT_EQ(GetPalette(1), 30 + 256 * 25 + 65536 * 40);
  SetMode(13);
  EXPECT_EQ(RaisedNumber([] { SetPalette(200, 63); }), 0);
  ResetPalette();
  EXPECT_EQ(GetPalette(200), DefaultPalette(13, 200));
}

TEST_F(CoreTest, PixelsOffTheScreen) {
  SetMode(13);
  EXPECT_EQ(GetPixel(-1, 0), -1);
  EXPECT_EQ(GetPixel(0, 200), -1);
  EXPECT_EQ(GetPixel(320, 0), -1);
  SetPixel(-1, -1, 5);  // ignored, no error
  DrawLine(-10, 10, 400, 10, 4, LineForm::kLine);
  EXPECT_EQ(GetPixel(0, 10), 4);
  EXPECT_EQ(GetPixel(319, 10), 4);
}

TEST_F(CoreTest, DrawLineForms) {
  SetMode(13);
  DrawLine(10, 10, 13, 12, 14, LineForm::kFilledBox);
  int filled = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) filled += GetPixel(x, y) == 14;
  }
  EXPECT_EQ(filled, 4 * 3);  // both corners included
  DrawLine(0, 0, 4, 4, 2, LineForm::kBox);
  EXPECT_EQ(GetPixel(4, 2), 2);
  EXPECT_EQ(GetPixel(2, 2), 0);
  DrawLine(0, 30, 8, 34, 3, LineForm::kLine);
  EXPECT_EQ(GetPixel(0, 30), 3);
  EXPECT_EQ(GetPixel(8, 34), 3);
}

TEST(NumberTextTest, AsBasicWritesThem) {
  EXPECT_EQ(NumberText(100L), " 100");
  EXPECT_EQ(NumberText(-7L), "-7");
  EXPECT_EQ(NumberText(0L), " 0");
  EXPECT_EQ(NumberText(0.5), " .5");
  EXPECT_EQ(NumberText(-0.25), "-.25");
  EXPECT_EQ(NumberText(2.0), " 2");
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(1558.5), 1558);
  EXPECT_EQ(RaisedNumber([] { ToInt16(32768); }), kOverflow);
  EXPECT_EQ(ToInt16(-32768), -32768);
}

TEST(NumberTextTest, EveryNumberTypeWithoutACast) {
  const int16_t score = -12;
  EXPECT_EQ(NumberText(score), "-12");
  EXPECT_EQ(NumberText(int{7}), " 7");
  EXPECT_EQ(NumberText(-9000000000LL), "-9000000000");
  EXPECT_EQ(NumberText(7u), " 7");
  EXPECT_EQ(NumberText(static_cast<size_t>(-1)), " 18446744073709551615");
  EXPECT_EQ(NumberText(uint8_t{200}), " 200");  // a number, not a character
  EXPECT_EQ(NumberText(int8_t{-5}), "-5");
  // Reals of every width print with 7 significant digits, as BASIC prints a real.
  EXPECT_EQ(NumberText(2.5f), " 2.5");
  EXPECT_EQ(NumberText(0.1f), " .1");
  EXPECT_EQ(NumberText(1.0 / 3), " .3333333");
  EXPECT_EQ(NumberText(-2.5L), "-2.5");
  EXPECT_EQ(NumberText(12345678.0), " 1.234568E+07");
}

TEST(NumberTextTest, ReadingNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"", 0.0},      {"   ", 0.0}, {"12", 12.0},     {" -3 ", -3.0},
               {"+4", 4.0},    {"2.5", 2.5}, {".5", 0.5},      {"1E3", 1000.0},
               {"1d2", 100.0}, {"abc", {}},  {"2x", {}},       {"1.2.3", {}},
               {"-", {}},      {"1E", {}},   {"5000", 5000.0}, {"1 2", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// The pixels of one text cell: one number per pixel row, bit 7 the leftmost pixel.
std::vector<int> Cell(int row, int col, int h) {
  std::vector<int> bits;
  for (int y = 0; y < h; ++y) {
    int v = 0;
    for (int x = 0; x < 8; ++x) v = v * 2 + (GetPixel((col - 1) * 8 + x, (row - 1) * h + y) == 15);
    bits.push_back(v);
  }
  return bits;
}

TEST_F(CoreTest, PrintWritesOpaqueGlyphsAndNumbersWithBlanks) {
  SetMode(13);
  DrawLine(0, 0, 319, 199, 4, LineForm::kFilledBox);
  Locate(2, 3);
  Print(-7);
  EXPECT_EQ(CursorCol(), 6);  // "-7 "
  Print(0);
  EXPECT_EQ(CursorCol(), 9);  // " 0 "
  // An opaque cell: the background of a printed blank is attribute 0, not the red below.
  EXPECT_EQ(GetPixel(4 * 8 + 4, 8 + 4), 0);
  const auto blank = Cell(2, 5, 8);
  EXPECT_EQ(std::count(blank.begin(), blank.end(), 0), 8);
  const auto minus = Cell(2, 3, 8);
  EXPECT_GT(std::count_if(minus.begin(), minus.end(), [](int v) { return v != 0; }), 0);
  Locate(1, 1);
  Print("A");
  Locate(1, 2);
  Print("A");
  EXPECT_EQ(Cell(1, 1, 8), Cell(1, 2, 8));
  EXPECT_NE(Cell(1, 1, 8), blank);
}

TEST_F(CoreTest, PrintTakesEveryNumberTypeWithoutACast) {
  SetMode(13);
  const int16_t score = 250;
  const double now = Timer();
  Locate(1, 1);
  Print(score);
  Print(-3);
  Print(size_t{9});
  Print(2.5);
  Print(0.25f);
  Print(now);
  Locate(2, 1);
  const std::string expected = " 250 -3  9  2.5  .25 " + NumberText(now) + " ";
  Print(expected);
  EXPECT_EQ(CursorCol(), static_cast<int>(expected.size()) + 1);
  for (int col = 1; col <= static_cast<int>(expected.size()); ++col) {
    EXPECT_EQ(Cell(1, col, 8), Cell(2, col, 8)) << "column " << col;
  }
}

// Whole numbers are written in place, without NumberText: the widest of each kind too.
TEST_F(CoreTest, WholeNumbersPrintAsNumberTextDoesWithABlankAfter) {
  SetMode(12);
  auto same = [](auto value) {
    Locate(1, 1);
    Print(value);
    const std::string text = NumberText(value) + " ";
    const int col = CursorCol();
    Locate(2, 1);
    Print(text);
    bool equal = col == CursorCol();
    for (int c = 1; c < col; ++c) equal = equal && Cell(1, c, 16) == Cell(2, c, 16);
    return equal;
  };
  EXPECT_TRUE(same(0));
  EXPECT_TRUE(same(int16_t{-32768}));
  EXPECT_TRUE(same(int16_t{32767}));
  EXPECT_TRUE(same(std::numeric_limits<long long>::min()));
  EXPECT_TRUE(same(std::numeric_limits<unsigned long long>::max()));
  EXPECT_TRUE(same(uint8_t{255}));
}

// Whether the cells of `text` at (row, col) show exactly its glyphs: attribute 15 on 0,
// every pixel of the cell.
bool ShowsText(int row, int col, std::string_view text) {
  const bool wide = CurrentMode() == 12;
  const Font& font = wide ? Font8x16() : Font8x8();
  const int cell_height = wide ? 16 : 8;
  for (size_t i = 0; i < text.size(); ++i) {
    const int x0 = (col - 1 + static_cast<int>(i)) * 8;
    const uint8_t* glyph = font.glyphs + static_cast<unsigned char>(text[i]) * font.height;
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int want = (glyph[y] & (0x80 >> x)) != 0 ? 15 : 0;
        if (GetPixel(x0 + x, (row - 1) * cell_height + y) != want) return false;
      }
    }
  }
  return true;
}

// Text written again where it stands may skip its cells, but never a cell that anything
// else has drawn on since: the text must show whole again after every kind of drawing.
TEST_F(CoreTest, TextWrittenAgainShowsWholeAfterAnyOtherDrawing) {
  const std::string text = "Score 120";
  struct Case {
    const char* what;
    std::function<void()> draw;
  };
  for (int mode : {13, 12}) {
    const int cell = mode == 12 ? 16 : 8;
    ImageBlock block;
    const Case cases[] = {
        {"a block put over the text",
         [&] {
           SetPixel(2, 1, 5);
           GetImage(0, 0, 16, 12, block);
           PutImage(16, 2 * cell + 3, block);
         }},
        // Its last pixel row only is in the text row.
        {"a block whose bottom row touches the text",
         [&] {
           DrawLine(0, 12, 16, 12, 9, LineForm::kLine);
           GetImage(0, 0, 16, 12, block);
           PutImage(24, 2 * cell - 12, block);
         }},
        {"a pixel", [&] { SetPixel(8 * 8 + 3, 2 * cell + cell - 1, 0); }},
        {"a pixel of the background", [&] { SetPixel(5 * 8 + 7, 2 * cell, 12); }},
        {"a line across",
         [&] { DrawLine(0, 2 * cell + 2, 319, 2 * cell + 4, 1, LineForm::kLine); }},
        {"a line from below to above", [&] { DrawLine(60, 199, 40, 0, 2, LineForm::kLine); }},
        {"a box around", [&] { DrawLine(10, 2 * cell + 1, 60, 5 * cell, 3, LineForm::kBox); }},
        {"a filled box from off the screen",
         [&] { DrawLine(-20, -20, 50, 2 * cell + 1, 4, LineForm::kFilledBox); }},
        {"a cleared screen", [] { ClearScreen(); }},
        {"a change of mode and back",
         [mode] {
           SetMode(mode == 12 ? 13 : 12);
           Locate(3, 3);
           Print("xxxxxxxxx");
           SetMode(mode);
         }},
    };
    for (const Case& c : cases) {
      SetMode(13);
      SetMode(12);
      SetMode(mode);
      Locate(3, 3);
      Print(text);
      ASSERT_TRUE(ShowsText(3, 3, text)) << mode << ": " << c.what;
      c.draw();
      Locate(3, 3);
      Print(text);
      EXPECT_TRUE(ShowsText(3, 3, text)) << mode << ": " << c.what;
    }
  }
}

// Text written over text that stands there draws every character that changed, wherever it
// is in the run (a status line's text is compared several characters at a time), also a
// run that goes on past the last column onto the next row.
TEST_F(CoreTest, TextWrittenOverTextShowsEveryChangedCharacter) {
  SetMode(13);
  const std::string base = "Missiles left 150 ";
  for (const int col : {5, 33}) {
    for (const size_t length : {1, 3, 4, 5, 8, 9, 12, 18}) {
      const std::string before = base.substr(0, length);
      for (size_t k = 0; k < length; ++k) {
        for (const char c : {'x', '\xDB', '\0'}) {
          std::string after = before;
          after[k] = c;
          Locate(2, col);
          Print(before);
          ASSERT_TRUE(ShowsText(2, col, before.substr(0, 41 - col)));
          Locate(2, col);
          Print(after);
          const size_t on_row = std::min(length, static_cast<size_t>(41 - col));
          EXPECT_TRUE(ShowsText(2, col, after.substr(0, on_row)))
              << "column " << col << ", " << length << " characters, changed at " << k;
          EXPECT_TRUE(ShowsText(3, 1, after.substr(on_row)))
              << "column " << col << ", " << length << " characters, changed at " << k;
        }
      }
    }
  }
}

// After a row written to its last column the cursor waits past it: text then goes on at
// the next row, also when the cells there show that text already (nothing to draw, but
// the cursor must still move on to the next row).
TEST_F(CoreTest, TextAfterAFullRowGoesOnAtTheNextRowThatShowsItAlready) {
  for (int mode : {13, 12}) {
    SetMode(mode);
    const int columns = TextColumns();
    Locate(5, 1);
    Print("AB");
    Locate(4, columns - 1);
    Print("xy");  // the cursor now waits past the last column of row 4
    Print("AB");
    EXPECT_EQ(CursorRow(), 5) << mode;
    Print("CD");
    EXPECT_TRUE(ShowsText(5, 1, "ABCD")) << mode;
    EXPECT_TRUE(ShowsText(4, columns - 1, "xy")) << mode;
  }
}

// A scroll moves the text and what is known of it: each row shows whatever is written
// on it next, the text it had before the scroll or the text that moved onto it.
TEST_F(CoreTest, TextKnownAcrossAScroll) {
  for (int mode : {13, 12}) {
    for (const char* again : {"AB", "CD"}) {
      for (int up : {2, 1, 0}) {
        SetMode(mode == 12 ? 13 : 12);
        SetMode(mode);
        const int last = TextRows();
        Locate(last - 1, 1);
        Print("AB");
        Locate(last, 1);
        Print("CD");
        Print("", true);  // scrolls: AB one row up, CD above the last row, the last row blank
        ASSERT_TRUE(ShowsText(last - 2, 1, "AB")) << mode;
        ASSERT_TRUE(ShowsText(last - 1, 1, "CD")) << mode;
        ASSERT_TRUE(ShowsText(last, 1, "  ")) << mode;
        Locate(last - up, 1);
        Print(again);
        EXPECT_TRUE(ShowsText(last - up, 1, again)) << mode << " " << again << " row " << up;
      }
    }
  }
}

// Each scroll leaves a bottom row that shows whatever is printed on it next, however many
// scrolls came since the screen was last cleared.
TEST_F(CoreTest, TextPrintedOnTheLastRowShowsAfterEveryScroll) {
  for (int mode : {13, 12}) {
    SetMode(mode);
    const int last = TextRows();
    for (int i = 0; i < 10; ++i) {
      Locate(last, 1);
      Print("ROW " + std::to_string(i), true);
    }
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(ShowsText(last - 10 + i, 1, "ROW " + std::to_string(i))) << mode << " " << i;
    }
  }
}

TEST_F(CoreTest, PrintingPastTheLastRowScrollsTheWholeScreen) {
  SetMode(12);
  SetPixel(0, 16, 9);  // in text row 2
  Locate(30, 1);
  Print("X", true);
  EXPECT_EQ(GetPixel(0, 0), 9);  // moved up one text row
  EXPECT_EQ(CursorRow(), 30);
  EXPECT_EQ(CursorCol(), 1);
  // A full-width line and its new line do not leave an empty row.
  Locate(5, 1);
  Print(std::string(80, 'x'), true);
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(RaisedNumber([] { Locate(0, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([] { Locate(31, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(RaisedNumber([] { Locate(1, 81); }), kIllegalFunctionCall);
}

TEST_F(CoreTest, KeysAsReadKeyGivesThem) {
  backend.Text("aQ");
  backend.Key(KeySink::kExtended + 72);
  backend.Key(13);
  EXPECT_EQ(ReadKey(), "a");
  EXPECT_EQ(ReadKey(), "Q");
  EXPECT_EQ(ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(WaitKey(), "\r");
  EXPECT_EQ(ReadKey(), "");
}

TEST_F(CoreTest, TheKeyBufferHoldsFifteenKeys) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(machine.PushKey(static_cast<uint16_t>('a' + i)), i < 15) << i;
  }
  std::string typed;
  for (std::string k = ReadKey(); !k.empty(); k = ReadKey()) typed += k;
  EXPECT_EQ(typed, "abcdefghijklmno");
}

// Refuses says beforehand what PushKey then does, whatever the buffer holds and whichever
// function keys are watched.
TEST_F(CoreTest, RefusesForeseesEveryRefusalOfPushKey) {
  const uint16_t f1 = KeySink::kExtended + 59, f12 = KeySink::kExtended + 134;
  const uint16_t up = KeySink::kExtended + 72;
  OnKey(1, [] {});
  KeyEventsOn(1);
  for (int held : {0, 1, 14, 15}) {
    for (uint16_t code : {uint16_t{'a'}, up, f1, f12}) {
      FlushKeys();
      for (int i = 0; i < held; ++i) ASSERT_TRUE(machine.PushKey('x'));
      const bool refused = machine.Refuses(code);
      EXPECT_EQ(machine.PushKey(code), !refused) << held << " keys held, code " << code;
    }
  }
}

TEST_F(CoreTest, InputLineEditsAndEndsOnEnter) {
  SetMode(12);
  backend.Text("ab");
  backend.Key(8);
  backend.Text("c\r");
  EXPECT_EQ(InputLine("Name"), "ac");
  EXPECT_EQ(CursorRow(), 2);  // Enter moved to the next row
}

TEST_F(CoreTest, InputLineRunsOnOverTheRowsItIsGiven) {
  struct Piece {
    int row, col;
    const char* text;
  };
  const struct {
    const char* name;
    int row;  // where the question starts, at column 70
    int rows;
    const char* keys;
    std::string line;
    std::vector<Piece> screen;
  } cases[] = {
      {"one row stops short of the last column",
       1,
       1,
       "abcdefghij\r",
       "abcdefg",
       {{1, 70, "Q? abcdefg"}}},
      {"two rows run on",
       1,
       2,
       "abcdefghijklmnopqrstuvwxy\r",
       "abcdefghijklmnopqrstuvwxy",
       {{1, 70, "Q? abcdefgh"}, {2, 1, "ijklmnopqrstuvwxy"}}},
      {"Backspace goes back over the break",
       1,
       2,
       "abcdefghi\b\bXY\r",
       "abcdefgXY",
       {{1, 70, "Q? abcdefgX"}, {2, 1, "Y"}}},
      {"the last row stops short of its last column",
       1,
       2,
       "abcdefgh0123456789012345678901234567890123456789012345678901234567890123456789012345"
       "6789\r",
       "abcdefgh0123456789012345678901234567890123456789012345678901234567890123456789012345678",
       {{1, 70, "Q? abcdefgh"},
        {2, 1, "0123456789012345678901234567890123456789012345678901234567890123456789012345678"}}},
      // Enter on the last row scrolls the screen up one row.
      {"no row below the screen's last",
       30,
       2,
       "abcdefghij\r",
       "abcdefg",
       {{29, 70, "Q? abcdefg"}}},
  };
  SetMode(12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen();
    Locate(c.row, 70);
    backend.Text(c.keys);
    EXPECT_EQ(InputLine("Q", c.rows), c.line);
    const auto typed = Screen();
    ClearScreen();
    for (const Piece& p : c.screen) {
      Locate(p.row, p.col);
      Print(p.text);
    }
    EXPECT_TRUE(Screen() == typed) << "the screen shows the line where it was typed";
  }
}

TEST_F(CoreTest, InputIntegerAsksAgainUntilANumber) {
  SetMode(12);
  backend.Text("abc\r70000\r2.5\r");
  EXPECT_EQ(InputInteger("Factor"), 2);  // a fraction rounds half to even
  EXPECT_EQ(CursorRow(), 6);  // question, "Redo from start", question, "Overflow", question
  backend.Text("\r");
  EXPECT_EQ(InputInteger("Factor"), 0);
}

TEST_F(CoreTest, WaitingForAKeyThatNeverComesEndsTheRun) { EXPECT_THROW(WaitKey(), ProgramExit); }

TEST_F(CoreTest, SleepEndsAtItsTimeOrAtAKeyThatStaysWaiting) {
  const double t0 = Timer();
  Sleep(2);
  EXPECT_NEAR(Timer() - t0, 2.0, 1e-6);
  backend.Key('k', backend.clock + 500000);
  Sleep(2);
  EXPECT_NEAR(Timer() - t0, 2.5, 1e-6);
  EXPECT_EQ(ReadKey(), "k");
}

TEST_F(CoreTest, FramePaceAndCounts) {
  // A sixtieth of a second in whole microseconds: every 60 frames make exactly 1 s.
  const int64_t start = backend.clock;
  for (int i = 0; i < 120; ++i) {
    const int64_t before = backend.clock;
    PaceFrame(0);
    ASSERT_GE(backend.clock - before, 16666) << i;
    ASSERT_LE(backend.clock - before, 16667) << i;
    if (i % 60 == 59) {
      EXPECT_EQ(backend.clock - start, (i + 1) / 60 * 1000000) << i;
    }
  }
  const int64_t slowed = backend.clock;
  for (int i = 0; i < 60; ++i) PaceFrame(2000);
  EXPECT_EQ(backend.clock - slowed, 1000000 + 60 * 2000);
  // A frame that already took longer than the pace waits no more.
  backend.clock += 50000;
  const int64_t late = backend.clock;
  PaceFrame(0);
  EXPECT_EQ(backend.clock, late);
}

// PutImageTwice against two PutImage calls, on two machines run the same way: the same
// screen, the same looks at the backend (a count of its polls) at every step, the same
// errors. Sprite blocks of both modes at many counts of operations since the last look,
// text drawn under them, a block of another size and one partly off the screen.
TEST(PutImageTwiceTest, DoesWhatTwoPutsDo) {
  struct CountingBackend : TestBackend {
    int polls = 0;
    void Poll(KeySink& keys) override {
      ++polls;
      TestBackend::Poll(keys);
    }
  };
  struct Run {
    CountingBackend backend;
    std::vector<int> polls;
    std::vector<uint8_t> screen;
    std::vector<int> errors;
  };
  for (const int mode : {13, 12}) {
    const int w = mode == 13 ? 17 : 33, h = mode == 13 ? 13 : 31;
    const auto play = [&](Run& run, bool twice) {
      Machine machine(run.backend);
      SetMode(mode);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) SetPixel(x, y, (x * 3 + y) % 7 + 1);
      }
      ImageBlock sprite, other;
      GetImage(0, 0, w - 1, h - 1, sprite);
      GetImage(0, 0, 9, 4, other);
      const auto put = [&](int x, int y, const ImageBlock& block) {
        const int error = RaisedNumber([&] {
          if (twice) {
            PutImageTwice(x, y, block);
          } else {
            PutImage(x, y, block);
            PutImage(x, y, block);
          }
        });
        if (error != 0) run.errors.push_back(error);
      };
      for (int i = 0; i < 150; ++i) {
        if (i % 5 == 0) {
          Locate(2, 3);
          Print("Score " + std::to_string(i));
        }
        put(8 + i % 40, i % 3 * 6, sprite);
        if (i % 7 == 0) put(50, 20, other);
        if (i % 11 == 0) put(-3, 10, sprite);
        if (i % 13 == 0) PaceFrame(0);
        run.polls.push_back(run.backend.polls);
      }
      const Frame frame = machine.CurrentFrame();
      run.screen.assign(frame.pixels, frame.pixels + frame.width * frame.height);
    };
    Run two_puts, twice;
    play(two_puts, false);
    play(twice, true);
    EXPECT_EQ(twice.polls, two_puts.polls) << mode;
    EXPECT_EQ(twice.screen, two_puts.screen) << mode;
    EXPECT_EQ(twice.errors, two_puts.errors) << mode;
    EXPECT_FALSE(two_puts.errors.empty());
  }
}

// Work is counted into the newest machine; once it is gone, into the one made before it;
// with no machine at all it goes nowhere that matters (and nothing breaks).
TEST(FrameWorkTest, GoesToTheNewestMachineAndNowhereWithoutOne) {
  SpendFrameWork(5);
  EXPECT_EQ(FrameWorkSoFar(), 0);
  {
    TestBackend outer_backend;
    Machine outer(outer_backend);
    SpendFrameWork(7);
    {
      TestBackend inner_backend;
      Machine inner(inner_backend);
      SpendFrameWork(3);
      EXPECT_EQ(FrameWorkSoFar(), 3);
    }
    SpendFrameWork(1);
    EXPECT_EQ(FrameWorkSoFar(), 8);
  }
  SpendFrameWork(5);
  EXPECT_EQ(FrameWorkSoFar(), 0);
}

TEST_F(CoreTest, AFrameLastsAsLongAsItsWorkOnTheReferencePc) {
  PaceFrame(0);
  struct Case {
    int64_t work, extra, lasts;
  };
  // Work shorter than the pace is hidden in it; the slowdown's counts come on top.
  for (const Case c : {Case{5000, 0, 16667}, Case{50000, 0, 50000}, Case{20000, 3000, 23000},
                       Case{10000, 3000, 19667}}) {
    PaceFrame(0);  // a sixtieth: 16 666 or 16 667
    const int64_t before = backend.clock;
    SpendFrameWork(c.work / 2);
    SpendFrameWork(c.work - c.work / 2);
    PaceFrame(c.extra);
    EXPECT_LE(std::abs(backend.clock - before - c.lasts), 1) << c.work;
  }
  // Work done before a long wait is over once the wait is: the frame ends at once, and
  // the next one has no work left over.
  SpendFrameWork(100000);
  Sleep(1);
  const int64_t after_wait = backend.clock;
  PaceFrame(0);
  EXPECT_EQ(backend.clock, after_wait);
  PaceFrame(0);
  EXPECT_LE(backend.clock - after_wait, 16667);
}

TEST_F(CoreTest, APollingLoopLetsTheClockRun) {
  const int64_t start = backend.clock;
  backend.Key('z', start + 5000);
  std::string k;
  while ((k = ReadKey()).empty()) {
  }
  EXPECT_EQ(k, "z");
  EXPECT_GE(backend.clock, start + 5000);
}

TEST_F(CoreTest, WatchedFunctionKeysRunTheirHandlerBetweenOperations) {
  int calls = 0;
  OnKey(1, [&] { ++calls; });
  machine.PushKey(KeySink::kExtended + 59);  // not watched yet: an ordinary key
  EXPECT_EQ(ReadKey(), std::string("\0;", 2));
  KeyEventsOn(1);
  machine.PushKey(KeySink::kExtended + 59);
  EXPECT_EQ(calls, 0);
  SetPixel(0, 0, 1);  // the next operation delivers it
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ReadKey(), "");  // a watched key does not reach the buffer
  KeyEventsOff(1);
  machine.PushKey(KeySink::kExtended + 59);
  SetPixel(0, 0, 1);
  EXPECT_EQ(calls, 1);
}

// A function key's handler may run only while the key is watched and has one, whichever
// is set first.
TEST_F(CoreTest, HandlersMayRunWhileAKeyIsWatchedWithAHandler) {
  const struct {
    const char* step;
    std::function<void()> change;
    bool may_run;
  } steps[] = {
      {"a handler, not watched", [] { OnKey(2, [] {}); }, false},
      {"watched", [] { KeyEventsOn(2); }, true},
      {"another key watched too", [] { KeyEventsOn(5); }, true},
      {"the first not watched", [] { KeyEventsOff(2); }, false},
      {"the other given a handler", [] { OnKey(5, [] {}); }, true},
      {"its handler taken away", [] { OnKey(5, nullptr); }, false},
      {"the first watched again", [] { KeyEventsOn(2); }, true},
  };
  EXPECT_FALSE(HandlersMayRun());
  for (const auto& s : steps) {
    s.change();
    EXPECT_EQ(HandlersMayRun(), s.may_run) << s.step;
  }
}

TEST_F(CoreTest, AWatchedKeyDuringInputLineActsAtEnterAndDropsTheLine) {
  int calls = 0;
  int64_t ran_at = -1;
  OnKey(3, [&] {
    ++calls;
    ran_at = backend.clock;
  });
  KeyEventsOn(3);
  backend.Text("Toronto");
  backend.Key(KeySink::kExtended + 61);
  backend.Text("x", 1000);
  backend.Key(13, 2000);
  EXPECT_EQ(InputLine("City"), "");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ran_at, 2000);  // at Enter, not when F3 was pressed
  backend.Text("Ottawa\r");
  EXPECT_EQ(InputLine("City"), "Ottawa");
  EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, TimerCountsSecondsSinceMidnight) {
  EXPECT_DOUBLE_EQ(Timer(), 36000.0);
  backend.clock = 1500000;
  EXPECT_DOUBLE_EQ(Timer(), 36001.5);
}

TEST_F(CoreTest, RandomRepeatsAfterTheSameSeed) {
  Seed(12345);
  const double a = Random();
  const double b = Random();
  Seed(12345);
  EXPECT_EQ(Random(), a);
  EXPECT_EQ(Random(), b);
  for (int i = 0; i < 1000; ++i) {
    const double r = Random();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace fs::platform
