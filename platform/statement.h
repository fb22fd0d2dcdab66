// The moment between two statements of the program.
#pragma once

namespace fs::platform {

namespace detail {
// Statements since the backend was last looked at; the look starts the count again.
inline int statements_unlooked = 0;
void LookAtBackend();
}  // namespace detail

// Now and then looks at the backend, as operations do: a closed window or a stalled
// headless run ends the program there. The library's routines call it as they start, so
// that a loop of routine calls alone still ends. Does nothing when no machine runs.
// Inline: a frame's every routine call passes here.
inline void BetweenStatements() {
  if (++detail::statements_unlooked >= 64) detail::LookAtBackend();  // as operations do
}

}  // namespace fs::platform
