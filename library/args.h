// Arguments that routines take by reference, as a BASIC program passes them, while a
// game may still pass literals: CREATE(1, 1, 160, 174, 0, 5, 90, "S", "S", "").
// A variable is written back; a literal, constant or expression lands in a temporary
// that the routine may write into and that is forgotten after the call. A variable of
// any other type would be silently left unwritten, so it does not compile.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "library/where.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace fs::library {

namespace detail {

template <class T>
inline constexpr bool kNumberType =
    (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

// A modifiable variable, as opposed to a value: a literal, a constant or an expression.
template <class T>
inline constexpr bool kVariable =
    std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

// "Overflow" at the game's line that gave the value.
[[noreturn]] inline void RaiseOverflowAt(const Where& at) {
  platform::BasicError error(platform::kOverflow, platform::RuntimeMessage(platform::kOverflow),
                             false);
  error.SetPlace(at.file_name(), static_cast<unsigned>(at.line()));
  throw error;
}

// A number given as a value, as BASIC passes it to a whole-number parameter: a real is
// rounded (half to even), and a value no int can hold raises "Overflow" at `at`.
template <class T>
int ValueOf(T value, const Where& at = Where()) {
  if constexpr (std::is_enum_v<T>) {
    return ValueOf(static_cast<std::underlying_type_t<T>>(value), at);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!(value > static_cast<T>(INT_MIN) - 1 && value < static_cast<T>(INT_MAX) + 1)) {
      RaiseOverflowAt(at);
    }
    return static_cast<int>(platform::RoundHalfEven(static_cast<double>(value)));
  } else if constexpr (sizeof(T) < sizeof(int)) {
    return static_cast<int>(value);  // characters too, which in_range does not take
  } else {
    if (!std::in_range<int>(value)) RaiseOverflowAt(at);
    return static_cast<int>(value);
  }
}

// Text a variable only points at, which a routine cannot write into anyway.
template <class T>
inline constexpr bool kReadOnlyText =
    std::is_same_v<T, const char*> || std::is_same_v<T, std::string_view>;

}  // namespace detail

class IntArg {
 public:
  IntArg(int16_t& variable) : small_(&variable), value_(variable) {}  // NOLINT: implicit by design
  IntArg(int& variable) : wide_(&variable), value_(variable) {}       // NOLINT
  // A routine handing its own argument on to another routine: writes reach the caller.
  IntArg(IntArg& outer) : outer_(&outer), value_(outer.value_) {}  // NOLINT
  // Any other number is a value; a variable of another type is refused.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, IntArg>)
      IntArg(T&& value, Where at = Where::current()) {  // NOLINT
    using Type = std::remove_cvref_t<T>;
    static_assert(detail::kNumberType<Type>,
                  "FUNSPRITE: a number argument takes an int16_t or int variable (written back) "
                  "or a number value such as 5 or x + 1");
    static_assert(!detail::kVariable<T>,
                  "FUNSPRITE: a number argument is written back only into an int16_t or int "
                  "variable; declare this variable as int16_t or int (or pass a value such as "
                  "5 or x + 1)");
    if constexpr (detail::kNumberType<Type>) {
      value_ = detail::ValueOf(static_cast<Type>(value), at);
    }
  }
  IntArg(const IntArg&) = delete;
  IntArg& operator=(const IntArg&) = delete;

  operator int() const { return value_; }  // NOLINT
  int get() const { return value_; }
  // Writes back into the caller's variable; a 16-bit variable that cannot take the
  // value raises run-time error 6 "Overflow".
  IntArg& operator=(int value) {
    if (small_ != nullptr) {
      *small_ = platform::ToInt16(value);
    } else if (wide_ != nullptr) {
      *wide_ = value;
    } else if (outer_ != nullptr) {
      *outer_ = value;
    }
    value_ = value;
    return *this;
  }

 private:
  int16_t* small_ = nullptr;
  int* wide_ = nullptr;
  IntArg* outer_ = nullptr;
  int value_ = 0;
};

class StrArg {
 public:
  StrArg(std::string& variable) : ref_(&variable), variable_(true) {}  // NOLINT
  // A routine handing its own argument on to another routine: writes reach the caller.
  StrArg(StrArg& outer) : ref_(&outer.get()), variable_(outer.variable_) {}  // NOLINT
  // Text given as a value ("S", a constant, a const char* or string_view, an
  // expression); a char array or char* variable, which looks writable, is refused.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, StrArg>) StrArg(T&& value) {  // NOLINT
    static_assert(std::is_constructible_v<std::string, T&&>,
                  "FUNSPRITE: a text argument takes a std::string variable (written back) or "
                  "text such as \"S\"");
    static_assert(!detail::kVariable<T> || detail::kReadOnlyText<std::remove_cvref_t<T>>,
                  "FUNSPRITE: a text argument is written back only into a std::string "
                  "variable; declare this variable as std::string (or pass text such as \"S\")");
    if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
      // A literal cannot change while the routine runs: text longer than a string holds in
      // itself stays where it is until the routine asks for the string, so a long literal
      // costs no heap block at a call that only reads it.
      text_ = std::string_view(value);
      if (text_.size() <= kInPlace) {
        own_ = std::string(text_);
        ref_ = &own_;
      }
    } else if constexpr (std::is_constructible_v<std::string, T&&>) {
      own_ = std::string(std::forward<T>(value));
      ref_ = &own_;
    }
  }
  StrArg(const StrArg&) = delete;
  StrArg& operator=(const StrArg&) = delete;

  std::string& get() { return *Ref(); }
  const std::string& get() const { return *Ref(); }
  operator const std::string&() const { return *Ref(); }  // NOLINT
  // The text, without making a string of a value.
  std::string_view view() const { return ref_ != nullptr ? std::string_view(*ref_) : text_; }
  // Whether what the routine writes reaches a variable of the game's.
  bool variable() const { return variable_; }
  StrArg& operator=(std::string value) {
    *Ref() = std::move(value);
    return *this;
  }
  StrArg& operator=(const char* value) {
    *Ref() = value;
    return *this;
  }

 private:
  std::string* Ref() const {
    if (ref_ == nullptr) {
      own_.assign(text_);
      ref_ = &own_;
    }
    return ref_;
  }

  static constexpr size_t kInPlace = 15;  // the characters a std::string holds without a block
  mutable std::string own_;
  mutable std::string* ref_ = nullptr;
  std::string_view text_;
  bool variable_ = false;
};

}  // namespace fs::library
