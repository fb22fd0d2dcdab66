/*
 * Completes a sprite number error with the current limit: "greater than " becomes "greater than
 * 90".
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/shared_state.h"
#include "platform/number_text.h"

namespace fs::library::detail {

void RaiseSpriteNoError(int number, const std::string& message) {
  RaiseLibraryError(number, message + platform::NumberText(MaxSprites));
}

}  // namespace fs::library::detail
