// The place of a game's call in its source, which the compiler fills in as the last
// argument of every routine, for the error screen's "Called from FILE line N".
#pragma once

#include <cstdint>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace fs::library {

#if __has_include(<source_location>)
using Where = std::source_location;
#else
// The web build's compiler (clang 14) has the builtins but not the header.
class Where {
 public:
  constexpr Where() noexcept = default;
  static constexpr Where current(const char* file = __builtin_FILE(),
                                 const char* function = __builtin_FUNCTION(),
                                 uint_least32_t line = __builtin_LINE(),
                                 uint_least32_t column = __builtin_COLUMN()) noexcept {
    Where where;
    where.file_ = file;
    where.function_ = function;
    where.line_ = line;
    where.column_ = column;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr uint_least32_t line() const noexcept { return line_; }
  constexpr uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  uint_least32_t line_ = 0;
  uint_least32_t column_ = 0;
};
#endif

}  // namespace fs::library
