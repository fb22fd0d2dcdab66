// The kit a game is compiled against: compiler, flags, libraries, as the kit's own build
// wrote them into fsgame.toolchain. One line an entry:
//
//   compiler g++        the compiler to run
//   flag -std=c++20     a compile flag
//   include DIR         a header folder (-I)
//   headers PATH        a header or a folder of them whose change means a new kit
//                       (without any: the include folders)
//   library FILE        an archive of the kit, in link order
//   link -lSDL2         a flag for the linker after the kit's archives
//
// Relative paths are taken from the toolchain file's own folder, so a moved install still works.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs::fsgame {

struct Kit {
  std::filesystem::path file;  // the toolchain file read
  std::string compiler;
  std::vector<std::string> flags;  // with -I for each include folder
  std::vector<std::filesystem::path> includes;
  std::vector<std::filesystem::path> headers;
  std::vector<std::filesystem::path> libraries;
  std::vector<std::string> links;
};

class KitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a toolchain file; throws KitError naming the file and line of the first fault.
Kit ReadKit(const std::filesystem::path& file);

// Where the kit of the fsgame at `self` is: fsgame.toolchain beside it (a build tree), else
// `installed_relative` from its folder (an install). Throws KitError when neither exists.
std::filesystem::path FindKit(const std::filesystem::path& self,
                              const std::filesystem::path& installed_relative);

}  // namespace fs::fsgame
