/*
 * Draws a whole number from a range that includes both ends.
 */
#include <cmath>

#include "library/call.h"
#include "library/routines.h"
#include "platform/timer.h"

namespace fs::library {

void RANDOM(IntArg low, IntArg high, IntArg result, Where where) {
  RunRoutine("RANDOM", where, [&] {
    const double lo = low;
    const double hi = high;
    // Rounding down also suits negative ranges: -3 to -1 with a draw of 0.5 gives -1.5, hence -2.
    const double value = lo > hi ? std::floor((lo - hi + 1) * platform::Random() + hi)
                                 : std::floor((hi - lo + 1) * platform::Random() + lo);
    result = static_cast<int>(value);
  });
}

}  // namespace fs::library
