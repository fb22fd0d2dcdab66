/*
 * Reads and writes the place as one line of four numbers; only the first line is read, and a bad
 * field refuses the whole place.
 */
#include "platform/sdl/window_place.h"

#include <fstream>
#include <sstream>

namespace fs::platform {

namespace {
constexpr int kFar = 16384;
}

std::optional<WindowPlace> ReadWindowPlace(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  std::istringstream fields(text);
  WindowPlace place;
  std::string rest;
  // A fifth field refuses the line; blanks after the height do not.
  if (!(fields >> place.x >> place.y >> place.width >> place.height) || (fields >> rest)) {
    return std::nullopt;
  }
  if (place.x < -kFar || place.x > kFar || place.y < -kFar || place.y > kFar || place.width < 320 ||
      place.width > kFar || place.height < 240 || place.height > kFar) {
    return std::nullopt;
  }
  return place;
}

bool WriteWindowPlace(const std::string& path, const WindowPlace& place) {
  std::ofstream out(path, std::ios::trunc);
  out << place.x << ' ' << place.y << ' ' << place.width << ' ' << place.height << '\n';
  // Closed before the test, so that a write failing at the last flush counts.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace fs::platform
