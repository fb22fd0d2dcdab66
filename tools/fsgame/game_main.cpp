// The main of a game file that has none: RunGame with the program's name, which fsgame
// takes from the file's. The linker takes this from its archive only when the game file
// defines no main of its own.
#include <string>

#include "funsprite.h"

void Game();

int main(int argc, char** argv) {
  std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "game";
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  return fs::RunGame(argc, argv, name, Game);
}
