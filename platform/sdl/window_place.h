// Where the window is on the desktop, kept in a file so that the next run opens in the
// same place (fsgame --watch restarts a game there).
#pragma once

#include <optional>
#include <string>

namespace fs::platform {

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// The place in a file of "x y width height"; nothing when the file is missing or holds
// anything else, or a size no window of the kit has (under 320 x 240, over 16384).
std::optional<WindowPlace> ReadWindowPlace(const std::string& path);

// false when the file cannot be written.
bool WriteWindowPlace(const std::string& path, const WindowPlace& place);

}  // namespace fs::platform
