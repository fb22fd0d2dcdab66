// A table with BASIC's inclusive index range: an index outside Lo..Hi raises
// run-time error 9 "Subscript out of range".
#pragma once

#include <array>
#include <climits>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "library/where.h"
#include "platform/errors.h"

namespace fs::library {

template <class T, int Lo, int Hi>
class CheckedArray {
 public:
  static constexpr int kLow = Lo;
  static constexpr int kHigh = Hi;

  T& operator[](int i) {
    if (i < Lo || i > Hi) platform::RaiseRuntimeError(platform::kSubscriptOutOfRange);
    return items_[static_cast<size_t>(i - Lo)];
  }
  const T& operator[](int i) const {
    if (i < Lo || i > Hi) platform::RaiseRuntimeError(platform::kSubscriptOutOfRange);
    return items_[static_cast<size_t>(i - Lo)];
  }
  void Fill(const T& value) { items_.fill(value); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  // Index Lo's item, with no check: for a reader that checks its numbers itself.
  constexpr const T* data() const { return items_.data(); }
  constexpr T* data() { return items_.data(); }

 private:
  std::array<T, Hi - Lo + 1> items_{};
};

// An index of a game's table with the place in the game's source that gave it, so that
// an index out of range names the student's line. Any whole number converts to it.
struct TableIndex {
  template <class I>
  requires(std::integral<I> || (std::is_class_v<I> && std::is_convertible_v<const I&, int>))
      TableIndex(const I& index, Where at = Where::current())  // NOLINT: implicit by design
      : where(at) {
    if constexpr (std::integral<I>) {
      value = std::in_range<int64_t>(index) ? static_cast<int64_t>(index) : INT64_MAX;
    } else {
      value = static_cast<int>(index);
    }
  }
  int64_t value = 0;
  Where where;
};

// A table the game writes (CharPicture, TextLines ...): CheckedArray's ranges, and an
// index out of range is raised at the game's line.
template <class T, int Lo, int Hi>
class GameTable {
 public:
  static constexpr int kLow = Lo;
  static constexpr int kHigh = Hi;

  T& operator[](TableIndex i) { return items_[Slot(i)]; }
  const T& operator[](TableIndex i) const { return items_[Slot(i)]; }
  void Fill(const T& value) { items_.fill(value); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

 private:
  static size_t Slot(const TableIndex& i) {
    if (i.value < Lo || i.value > Hi) [[unlikely]]
      OutOfRange(i.where);
    return static_cast<size_t>(i.value - Lo);
  }
  [[noreturn]] static void OutOfRange(const Where& where) {
    platform::BasicError error(platform::kSubscriptOutOfRange,
                               platform::RuntimeMessage(platform::kSubscriptOutOfRange), false);
    error.SetPlace(where.file_name(), static_cast<unsigned>(where.line()));
    throw error;
  }
  std::array<T, Hi - Lo + 1> items_{};
};

}  // namespace fs::library
