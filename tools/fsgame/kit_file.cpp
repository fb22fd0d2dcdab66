/*
 * Finds the toolchain file that belongs to an fsgame program and reads it into a Kit. FindKit
 * tries two places and returns a path, which ReadKit then reads line by line. Failures of both are
 * thrown as KitError, so one handler covers the two calls.
 */
#include "tools/fsgame/kit_file.h"

#include <fstream>

namespace fs::fsgame {

namespace stdfs = std::filesystem;

Kit ReadKit(const stdfs::path& file) {
  std::ifstream in(file);
  if (!in) throw KitError("cannot read the toolchain file " + file.string());
  Kit kit;
  kit.file = file;
  const stdfs::path base = file.parent_path();
  // With the file in /opt/kit/lib, "../include" becomes /opt/kit/include; an absolute path
  // replaces the base and stays as it is.
  auto resolve = [&base](const std::string& path) { return (base / path).lexically_normal(); };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    // Only the first blank separates, so a value keeps its own blanks and still becomes one
    // argument.
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (value.empty()) {
      throw KitError(file.string() + ":" + std::to_string(number) + ": " + key + " needs a value");
    }
    if (key == "compiler") {
      kit.compiler = value;
    } else if (key == "flag") {
      kit.flags.push_back(value);
    } else if (key == "include") {
      kit.includes.push_back(resolve(value));
      // The folder goes among the flags at its place in the file, so CompileCommand has no need to
      // add the include folders itself.
      kit.flags.push_back("-I" + kit.includes.back().string());
    } else if (key == "headers") {
      kit.headers.push_back(resolve(value));
    } else if (key == "library") {
      kit.libraries.push_back(resolve(value));
    } else if (key == "link") {
      kit.links.push_back(value);
    } else {
      throw KitError(file.string() + ":" + std::to_string(number) + ": unknown entry " + key);
    }
  }
  if (kit.compiler.empty()) throw KitError(file.string() + ": no compiler");
  return kit;
}

stdfs::path FindKit(const stdfs::path& self, const stdfs::path& installed_relative) {
  const stdfs::path folder = self.parent_path();
  std::error_code error;
  if (stdfs::path tree = folder / "fsgame.toolchain"; stdfs::exists(tree, error)) return tree;
  if (stdfs::path installed = (folder / installed_relative).lexically_normal();
      stdfs::exists(installed, error)) {
    return installed;
  }
  throw KitError("cannot find the kit: neither " + (folder / "fsgame.toolchain").string() +
                 " nor " + (folder / installed_relative).lexically_normal().string() + " exists");
}

}  // namespace fs::fsgame
