// Arguments that routines take by reference, as a BASIC program passes them, while a
// game may still pass literals: CREATE(1, 1, 160, 174, 0, 5, 90, "S", "S", "").
// A variable is written back; a literal or expression lands in a temporary that the
// routine may write into and that is forgotten after the call.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace fs::library {

class IntArg {
 public:
  IntArg(int16_t& variable) : small_(&variable), value_(variable) {}  // NOLINT: implicit by design
  IntArg(int& variable) : wide_(&variable), value_(variable) {}       // NOLINT
  IntArg(const int& value) : value_(value) {}                         // NOLINT
  IntArg(int&& value) : value_(value) {}                              // NOLINT
  // A routine handing its own argument on to another routine: writes reach the caller.
  IntArg(IntArg& outer) : outer_(&outer), value_(outer.value_) {}  // NOLINT
  IntArg(const IntArg&) = delete;
  IntArg& operator=(const IntArg&) = delete;

  operator int() const { return value_; }  // NOLINT
  int get() const { return value_; }
  // Writes back into the caller's variable; a 16-bit variable that cannot take the
  // value raises run-time error 6 "Overflow".
  IntArg& operator=(int value);

 private:
  int16_t* small_ = nullptr;
  int* wide_ = nullptr;
  IntArg* outer_ = nullptr;
  int value_;
};

class StrArg {
 public:
  StrArg(std::string& variable) : ref_(&variable) {}                    // NOLINT
  StrArg(const std::string& value) : own_(value), ref_(&own_) {}        // NOLINT
  StrArg(std::string&& value) : own_(std::move(value)), ref_(&own_) {}  // NOLINT
  StrArg(const char* value) : own_(value), ref_(&own_) {}               // NOLINT
  // A routine handing its own argument on to another routine: writes reach the caller.
  StrArg(StrArg& outer) : ref_(outer.ref_) {}  // NOLINT
  StrArg(const StrArg&) = delete;
  StrArg& operator=(const StrArg&) = delete;

  std::string& get() { return *ref_; }
  const std::string& get() const { return *ref_; }
  operator const std::string&() const { return *ref_; }  // NOLINT
  StrArg& operator=(std::string value) {
    *ref_ = std::move(value);
    return *this;
  }
  StrArg& operator=(const char* value) {
    *ref_ = value;
    return *this;
  }

 private:
  std::string own_;
  std::string* ref_;
};

}  // namespace fs::library
