/*
 * Writes a routine's result through to the caller's variable, then keeps value_ equal to it.
 */
#include "library/args.h"

#include "platform/number_text.h"

namespace fs::library {

IntArg& IntArg::operator=(int value) {
  if (small_ != nullptr) *small_ = platform::ToInt16(value);
  if (wide_ != nullptr) *wide_ = value;
  if (outer_ != nullptr) *outer_ = value;
  value_ = value;
  return *this;
}

}  // namespace fs::library
