#include <array>
#include <cmath>

#include "library/internal.h"
#include "library/tables.h"
#include "platform/number_text.h"

namespace fs::library::detail {

namespace {

// The kit's own degrees-to-radians factor; not pi / 180, and the steps depend on it.
constexpr double kRadiansPerDegree = 0.017455;

struct SineTable {
  std::array<double, 361> sin{};
  std::array<double, 361> cos{};
  SineTable() {
    for (int d = 0; d <= 360; ++d) {
      sin[static_cast<size_t>(d)] = std::sin(d * kRadiansPerDegree);
      cos[static_cast<size_t>(d)] = std::cos(d * kRadiansPerDegree);
    }
  }
};

// Filled before main, so that MOVE's bounces and turns rebuild tables without trigonometry.
const SineTable kSines;

// A game makes sprites with the same direction and step again and again (each missile,
// each level's aliens): the last few tables built are kept, to be copied.
struct BuiltTable {
  int d = 0, p = 0;
  bool filled = false;
  StepTable steps;
};
std::array<BuiltTable, 8> built;
size_t next_built = 0;

}  // namespace

void BuildStepTables(int s, int d, int p) {
  StepTable& steps = tables.Steps[s];
  for (const BuiltTable& table : built) {
    if (table.filled && table.d == d && table.p == p) {
      steps = table.steps;
      return;
    }
  }
  double sine = 0;
  double cosine = 0;
  if (d >= 0 && d <= 360) {
    sine = kSines.sin[static_cast<size_t>(d)];
    cosine = kSines.cos[static_cast<size_t>(d)];
  } else {
    sine = std::sin(d * kRadiansPerDegree);
    cosine = std::cos(d * kRadiansPerDegree);
  }
  long prev_s = 0;
  long prev_c = 0;
  for (int i = 1; i <= kSteps; ++i) {
    const double length = static_cast<double>(i) * p;
    const long sum_s = platform::RoundHalfEven(length * sine);
    const long sum_c = platform::RoundHalfEven(length * cosine);
    // Differences of rounded sums: any run 1..n adds up to the rounded n-step displacement.
    steps[i].Col = platform::ToInt16(sum_s - prev_s);
    steps[i].Row = platform::ToInt16(prev_c - sum_c);
    prev_s = sum_s;
    prev_c = sum_c;
  }
  // Kept only once built whole: a step too long for 16 bits raised Overflow above.
  built[next_built] = {d, p, true, steps};
  next_built = (next_built + 1) % built.size();
}

}  // namespace fs::library::detail
