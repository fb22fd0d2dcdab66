// The moment between two statements of the program.
#pragma once

namespace fs::platform {

// Now and then looks at the backend, as operations do: a closed window or a stalled
// headless run ends the program there. The library's routines call it as they start, so
// that a loop of routine calls alone still ends. Does nothing when no machine runs.
void BetweenStatements();

}  // namespace fs::platform
