// A variable that a routine could not write back must not compile. Built once for each
// refused type, given as NUMBER_VARIABLE or TEXT_VARIABLE; the build is expected to fail
// with a message that names the types a routine can write back.
#include <cstddef>
#include <type_traits>

#include "funsprite.h"

using namespace fs;

void Game() {
#ifdef NUMBER_VARIABLE
  std::type_identity_t<NUMBER_VARIABLE> angle{};
  GETANGLE(1, 2, angle);
#endif
#ifdef TEXT_VARIABLE
  std::type_identity_t<TEXT_VARIABLE> keys{};
  TEXTSCREEN(1, "Y", keys);
#endif
}
