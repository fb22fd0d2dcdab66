// The points of a straight line, both ends included, for whatever plots them.
#pragma once

#include <cstdlib>

namespace fs::platform {

// Bresenham: plot(x, y) for each point from (x1, y1) to (x2, y2).
template <typename Plot>
void ForEachLinePoint(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (int x = x1, y = y1;;) {
    plot(x, y);
    if (x == x2 && y == y2) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace fs::platform
