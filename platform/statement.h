// The moment between two statements of the program.
#pragma once

namespace fs::platform {

// Operations, and statements that are no operation, between two looks at the backend:
// often enough that a closed window ends a busy loop at once, seldom enough that a tight
// loop of puts stays cheap.
inline constexpr int kPollInterval = 64;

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
  if (++detail::statements_unlooked >= kPollInterval) detail::LookAtBackend();
}
// BetweenStatements when it is not the one that looks: counts and says true; does nothing
// and says false when the look is due.
inline bool BetweenStatementsWithoutLook() noexcept {
  if (detail::statements_unlooked + 1 >= kPollInterval) return false;
  ++detail::statements_unlooked;
  return true;
}

}  // namespace fs::platform
