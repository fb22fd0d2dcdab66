// A table with BASIC's inclusive index range: an index outside Lo..Hi raises
// run-time error 9 "Subscript out of range".
#pragma once

#include <array>
#include <cstddef>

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

 private:
  std::array<T, Hi - Lo + 1> items_{};
};

}  // namespace fs::library
