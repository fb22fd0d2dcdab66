/*
 * Turns the text pictures in CharPicture into stored screen images. It removes the sprites,
 * switches to the graphics mode, draws each written character in the top left corner, captures it
 * into CharImage, then clears the screen and the texts.
 */
#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace fs::library {

namespace {

constexpr int kNotDrawn = -1;

// The attribute a picture character stands for, or kNotDrawn for one that leaves the
// drawing area as it is.
int PixelOf(unsigned char c) {
  if (c <= ' ') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return kNotDrawn;
}

}  // namespace

void DEFINECHAR(Where where) {
  RunRoutine("DEFINECHAR", where, [&] {
    auto& sprites = detail::tables.Sprites;
    // The whole screen is cleared just below, so DELETE need not erase the sprites one by one.
    NoErase = true;
    DELETE(1, int{MaxSprites});
    NoErase = false;
    for (int s = 1; s <= MaxSprites; ++s) {
      sprites[s].Col = sprites[s].Row = sprites[s].PrevCol = sprites[s].PrevRow = -1;
    }

    platform::ClearScreen();
    platform::Locate(9, 20);
    platform::Print("  Please wait while characters set up", true);
    platform::Print("", true);
    platform::SetMode(ScreenMode == 1 ? 13 : 12);
    detail::ApplyColourSettings();

    const int width = ScreenMode == 2 ? 32 : 16;
    const int height = ScreenMode == 2 ? 30 : 12;
    for (int c = 1; c <= MaxChars; ++c) {
      auto& rows = CharPicture[c];
      bool written = false;
      // A character with no text in its rows is skipped and keeps the image it had.
      for (int r = 1; r <= height && !written; ++r) written = !rows[r].empty();
      if (!written) continue;
      for (int r = 1; r <= height; ++r) {
        const std::string& row = rows[r];
        for (int k = 1; k <= width; ++k) {
          // A row shorter than width is filled out with spaces, which draw attribute 0.
          const unsigned char ch =
              static_cast<size_t>(k) <= row.size() ? static_cast<unsigned char>(row[k - 1]) : ' ';
          const int attribute = PixelOf(ch);
          // Nothing clears the area between characters, so an undrawn pixel keeps what the
          // character before left there.
          if (attribute != kNotDrawn) platform::SetPixel(k, r, attribute);
        }
      }
      platform::GetImage(0, 0, width, height, detail::tables.CharImage[c]);
    }

    platform::ClearScreen();
    for (int c = 0; c <= MaxChars; ++c) CharPicture[c].Fill({});
  });
}

}  // namespace fs::library
