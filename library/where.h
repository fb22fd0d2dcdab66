// The place of a game's call in its source, which the compiler fills in as the last
// argument of every routine, for the error screen's "Called from FILE line N".
#pragma once

#include <source_location>

namespace fs::library {

using Where = std::source_location;

}  // namespace fs::library
