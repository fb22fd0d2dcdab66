#include <string>
#include <string_view>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// Waits for one of the allowed keys (any key when there are none). The whole key
// text is compared, so an extended key (a zero byte and its scan code) never
// matches a letter of the list.
std::string WaitForAllowedKey(const std::string& allowed) {
  const std::string choices = platform::UpperCase(allowed);
  for (;;) {
    std::string key = platform::WaitKey();
    if (key.size() == 1) key = platform::UpperCase(key);
    if (choices.empty()) return key;
    if (key.size() == 1 && choices.find(key[0]) != std::string::npos) return key;
  }
}

}  // namespace

void TEXTSCREEN(IntArg screen_mode, StrArg clear_screen, StrArg keys, Where where) {
  RunRoutine("TEXTSCREEN", where, [&] {
    clear_screen = platform::UpperCase(clear_screen.get());
    if (screen_mode != 1 && screen_mode != 2) {
      RaiseLibraryError(160, "CALL TEXTSCREEN: Screen Mode is not 1 or 2 ");
    }
    if (clear_screen.get() != "Y" && clear_screen.get() != "N") {
      RaiseLibraryError(160, "CALL TEXTSCREEN: Clear screen is not Y or N ");
    }

    if (clear_screen.get() == "Y") platform::ClearScreen();
    platform::SetMode(screen_mode == 1 ? 13 : 12);
    detail::ApplyColourSettings();

    for (int n = 1; n <= 25; ++n) {
      const std::string& line = TextLines[n];
      if (line.empty()) continue;
      platform::Locate(n, 1);
      platform::Print(std::string_view(line).substr(0, 80), true);
    }

    keys = WaitForAllowedKey(keys.get());
    TextLines.Fill({});

    if (ScreenMode == 1 && screen_mode == 2) platform::SetMode(13);
    if (ScreenMode == 2 && screen_mode == 1) platform::SetMode(12);
    detail::ApplyColourSettings();
  });
}

}  // namespace fs::library
