// Built games are kept in a cache, one folder per game file, and built again only when
// the file, a header it includes, the kit or the compiler changed. The kit's header is
// kept there precompiled too, which halves the time of a build.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fsgame/kit_file.h"

namespace fs::fsgame {

struct GameBuild {
  std::filesystem::path source;  // the game file as given, from the current folder
  std::string name;              // the file's name without .cpp: the program's name
  std::filesystem::path folder;  // the game's place in the cache
  std::filesystem::path program() const { return folder / name; }
};

// $XDG_CACHE_HOME/funsprite, else $HOME/.cache/funsprite.
std::filesystem::path CacheRoot();

// The cache folder of one game file: named after the file and its absolute path.
GameBuild PlanGame(const std::filesystem::path& source, const std::filesystem::path& cache_root);

// The compiler's command line that builds the game into `output` and lists the headers it
// read in `depfile`.
std::vector<std::string> CompileCommand(const Kit& kit, const std::filesystem::path& source,
                                        const std::filesystem::path& output,
                                        const std::filesystem::path& depfile);

// The files a make-style dependency list (the compiler's -MMD output) names after its
// target, with "\ " read as a blank.
std::vector<std::string> ReadDependencies(std::string_view text);

// The kit's funsprite.h precompiled with the kit's flags, in a folder named after the
// state of the kit, so that a changed kit gets a new one.
struct PrecompiledHeader {
  std::filesystem::path header;  // the kit's funsprite.h; empty when the kit has none
  std::filesystem::path folder;  // where funsprite.h.gch is
  bool ready() const;
};
PrecompiledHeader FindPrecompiledHeader(const Kit& kit, const std::filesystem::path& cache_root);

// Builds the precompiled header in the background, quietly and at a low priority, for the
// builds after this one.
void StartPrecompiledHeader(const Kit& kit, const PrecompiledHeader& pch);

// The size and time of the compiler, the toolchain file, the kit's archives and its headers,
// one line a file.
std::string KitState(const Kit& kit);

// What the built program depends on, one line an input: the command, the game file's
// contents, the kit's state and the size and time of the headers of the game's own.
std::string Stamp(const Kit& kit, const GameBuild& game, const std::vector<std::string>& headers);

// The headers the last build of the game read, as its dependency list names them.
std::vector<std::string> StoredHeaders(const GameBuild& game);

// true when the program is built and nothing it depends on changed since.
bool UpToDate(const Kit& kit, const GameBuild& game);

// fsgame's status when the game did not compile (nothing ran).
inline constexpr int kNotCompiledStatus = 6;

// Runs the compiler (with the precompiled header when it is ready) and shows its messages
// on standard error, in colour in a terminal, each error of the game's first at the
// game's own line (see ExplainMessages). Returns 0 when the program is in place with its
// stamp and its messages kept for ShowKeptMessages, kNotCompiledStatus when it did not
// compile, 1 when the cache cannot be written.
int BuildGame(const Kit& kit, const GameBuild& game, const PrecompiledHeader& pch = {});

// Shows again the warnings of the build of the program in the cache (a cached run gives
// the same messages as the run that built it); colour only into a terminal.
void ShowKeptMessages(const GameBuild& game);

// FNV-1a, 64 bits.
uint64_t Hash(std::string_view bytes);

}  // namespace fs::fsgame
