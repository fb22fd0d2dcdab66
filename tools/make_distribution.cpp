// Builds the distribution's files that need more than a copy:
//   fs_make_distribution concat OUT ROOT FILE...  the game sources in one text, a heading line
//                                                 with its name before each file
//   fs_make_distribution stamp DIR                writes the manifest of DIR's files into its
//                                                 fsmenu.exe
// The manifest is patched in place, so fsmenu.exe keeps its length and its own length entry
// is known before the patch.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "menu/manifest.h"

namespace {

namespace stdfs = std::filesystem;
using fs::menu::Manifest;

bool ReadBytes(const stdfs::path& file, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

int Concat(const stdfs::path& out_file, const stdfs::path& root, int count, char** files) {
  std::ofstream out(out_file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < count; ++i) {
    const stdfs::path file = files[i];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "fs_make_distribution: cannot read " << file << "\n";
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    out << (i > 0 ? "\n" : "") << "//////// " << file.lexically_relative(root).generic_string()
        << " ////////\n"
        << text;
    if (!text.empty() && text.back() != '\n') out << "\n";
  }
  out.close();
  return out ? 0 : 1;
}

int Stamp(const stdfs::path& kit) {
  const stdfs::path program_file = kit / std::string(fs::menu::kSelfFile);
  std::vector<uint8_t> program;
  if (!ReadBytes(program_file, program)) {
    std::cerr << "fs_make_distribution: cannot read " << program_file << "\n";
    return 1;
  }
  const std::optional<size_t> region = fs::menu::FindManifestRegion(program);
  if (!region) {
    std::cerr << "fs_make_distribution: " << program_file << " has no single manifest region\n";
    return 1;
  }
  Manifest manifest;
  for (std::string_view name : fs::menu::kKitFiles) {
    fs::menu::ManifestRecord r{std::string(name), 0, 0};
    if (name == fs::menu::kSelfFile) {
      // Its contents change with the patch; its length does not.
      r.length = static_cast<int64_t>(program.size());
    } else {
      std::vector<uint8_t> bytes;
      if (!ReadBytes(kit / r.name, bytes)) {
        std::cerr << "fs_make_distribution: the kit has no " << r.name << "\n";
        return 1;
      }
      r.length = static_cast<int64_t>(bytes.size());
      r.check = fs::menu::ContentCheck(bytes);
    }
    manifest.push_back(r);
  }
  if (!fs::menu::WriteManifestRegion(program, *region, manifest)) {
    std::cerr << "fs_make_distribution: the manifest does not fit its region\n";
    return 1;
  }
  std::fstream out(program_file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(*region));
  out.write(reinterpret_cast<const char*>(program.data() + *region),
            static_cast<std::streamsize>(fs::menu::kManifestRegionSize));
  out.close();
  if (!out) {
    std::cerr << "fs_make_distribution: cannot write " << program_file << "\n";
    return 1;
  }
  std::cout << fs::menu::FormatManifest(manifest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "concat" && argc >= 4) return Concat(argv[2], argv[3], argc - 4, argv + 4);
  if (command == "stamp" && argc == 3) return Stamp(argv[2]);
  std::cerr << "usage: fs_make_distribution concat OUT ROOT FILE... | fs_make_distribution stamp "
               "DIR\n";
  return 2;
}
