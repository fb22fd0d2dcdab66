// A student's game that goes wrong in the way its first key asks for; its file name has a
// blank, as a student's may.
#include <stdexcept>
#include <string>

#include "funsprite.h"

using namespace fs;

namespace {

volatile int bottom = -1;  // never reached

int Deeper(int depth) {
  volatile int frame[32] = {depth};
  if (depth == bottom) return 0;
  return Deeper(depth + 1) + frame[0];
}

}  // namespace

void Game() {
  ScreenMode = 1;
  Locate(1, 1);
  Print("1 throw  2 divide  3 recurse", true);
  Print("4 loop   5 end   6 sleep", true);
  const std::string key = WaitKey();
  if (key == "1") throw std::runtime_error("the trouble's first line\nand its second line");
  if (key == "2") {
    volatile int zero = 0;
    Print(std::to_string(100 / zero), true);
  }
  if (key == "3") Print(std::to_string(Deeper(1)), true);
  if (key == "4") {
    volatile bool on = true;
    while (on) {
    }
  }
  if (key == "6") Sleep(11);
  Locate(5, 1);
  Print("The end.", true);
}
