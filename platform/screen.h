// Display modes, palette, pixels and image blocks (the BASIC graphics statements).
#pragma once

#include <span>

#include "platform/image.h"

namespace fs::platform {

// 12: 640 x 480, 16 attributes, 80 x 30 text. 13: 320 x 200, 256 attributes, 40 x 25 text.
// Another mode clears the screen, homes the cursor and restores the default palette;
// the mode already in force changes nothing. Any other mode raises error 5.
void SetMode(int mode);
// The display mode in force (12 or 13).
int CurrentMode();
int ScreenWidth();
int ScreenHeight();
// Fills the screen with attribute 0 and homes the text cursor.
void ClearScreen();
// rgb = red + 256 x green + 65536 x blue, components 0..63; error 5 for an attribute
// the mode does not have or a component above 63.
void SetPalette(int attribute, long rgb);
// Every attribute back to the mode's default colour.
void ResetPalette();
// The colour an attribute shows now, as SetPalette takes it.
long GetPalette(int attribute);
// The default colour of an attribute in a mode, as SetPalette takes it.
long DefaultPalette(int mode, int attribute);

// Points outside the screen are ignored.
void SetPixel(int x, int y, int attribute);
// -1 for a point outside the screen.
int GetPixel(int x, int y);
// A line, the outline of a box, or a filled box, corners included; clipped by the screen.
void DrawLine(int x1, int y1, int x2, int y2, int attribute, LineForm form);
// The rectangle with these corners (both included), clipped by the screen. Error 5 for a
// rectangle larger than an ImageBlock holds.
void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block);
// Exclusive-or of the block into the screen at (x, y); error 5 when the block does not
// lie wholly on the screen. Putting a block twice restores the screen. Allocates nothing.
void PutImage(int x, int y, const ImageBlock& block);
// PutImage twice at one place: the screen as it was, with the same looks at the backend,
// errors and text rows drawn over; no pixel is touched when no look falls at either put.
void PutImageTwice(int x, int y, const ImageBlock& block);
// PutImage of each block in turn: the same screen, events and errors (an error ends the
// list at the put that raised it), for less work a put.
void PutImages(std::span<const PlacedImage> puts);
// The first of those puts that need no look at the backend and raise no error: returns
// how many it made, PutImages of the rest goes on from there. Nothing when no machine runs.
size_t PutQuietImages(std::span<const PlacedImage> puts) noexcept;

}  // namespace fs::platform
