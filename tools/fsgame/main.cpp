// fsgame: compiles a one-file game against the kit and runs it.
//
//   fsgame [--watch] GAME.cpp [game options...]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/fsgame/game_cache.h"
#include "tools/fsgame/kit_file.h"
#include "tools/fsgame/watch.h"

namespace {

namespace stdfs = std::filesystem;
using namespace fs::fsgame;

void PrintHelp() {
  std::printf(
      "Usage: fsgame [--watch] GAME.cpp [game options...]\n"
      "Compiles a game of one file against the FUNSPRITE kit and runs it. The game is built\n"
      "again only when its file or the kit changed. The file includes \"funsprite.h\" and has\n"
      "a Game(); without a main of its own it runs as RunGame(argc, argv, \"GAME\", Game).\n"
      "\n"
      "  --watch    run the game, and build and restart it each time GAME.cpp is saved\n"
      "  --help     show this help\n"
      "\n"
      "The game options (--headless, --keys, --shot, --gif, ...) go to the game:\n"
      "  fsgame GAME.cpp --help lists them.\n"
      "\n"
      "Exit status: the game's own (0 it ended normally, 1 a run-time error, 2 bad options,\n"
      "3 it ended on a library error's screen, 4 headless and never waited, 5 a key script's\n"
      "{expect} failed, 130 and 143 Ctrl+C and SIGTERM), or:\n"
      "  1  fsgame could not find the kit or write into its cache\n"
      "  2  fsgame's command line was wrong\n"
      "  6  the game's file did not compile: nothing ran\n");
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "fsgame: %s\nTry 'fsgame --help'.\n", message.c_str());
  return 2;
}

}  // namespace

// Words before the game file are fsgame's own options, and those after it go to the game
// untouched. Once the program is current, execv puts it in place of this process, so the game's
// exit status reaches the shell directly.
int main(int argc, char** argv) {
  bool watch = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--watch") {
      watch = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--") {
      // The word after "--" is taken as the game file even when it starts with a dash.
      ++i;
      break;
    } else if (arg.rfind("-", 0) == 0) {
      return Usage("unknown option " + arg + " (game options come after the game file)");
    } else {
      break;
    }
  }
  if (i >= argc) return Usage("which game? Give its .cpp file");
  const stdfs::path source = argv[i];
  const std::vector<std::string> options(argv + i + 1, argv + argc);
  // A folder can pass the access test, so it is refused separately. The access test comes first,
  // so is_directory, which can throw, is asked about a path that could be reached.
  if (access(source.c_str(), R_OK) != 0 || stdfs::is_directory(source)) {
    std::fprintf(stderr, "fsgame: cannot read %s\n", source.c_str());
    return 2;
  }

  Kit kit;
  try {
    std::error_code error;
    // The link gives the program's real path however it was started. argv[0] may be a bare name
    // found through PATH, so it serves only when the link cannot be read.
    const stdfs::path self = stdfs::read_symlink("/proc/self/exe", error);
    kit = ReadKit(FindKit(error ? stdfs::absolute(argv[0]) : self, FS_INSTALLED_KIT));
  } catch (const KitError& e) {
    std::fprintf(stderr, "fsgame: %s\n", e.what());
    return 1;
  }
  const GameBuild game = PlanGame(source, CacheRoot());
  // Watch mode takes over before the cache is checked here, and its result is the exit status.
  if (watch) return Watch(kit, game, options);

  if (!UpToDate(kit, game)) {
    const PrecompiledHeader pch = FindPrecompiledHeader(kit, CacheRoot());
    // The builder runs on in the background. BuildGame asks ready() again, so this build uses the
    // header only if it is finished by then.
    if (!pch.ready()) StartPrecompiledHeader(kit, pch);
    if (const int status = BuildGame(kit, game, pch); status != 0) return status;
  } else {
    ShowKeptMessages(game);
  }
  const std::string program = game.program().string();
  // execv wants a list of plain char pointers that ends in a null. They point into program and
  // options, which have to live until the call. The first entry is the program's path, from which
  // the stand-alone main takes the game's name.
  std::vector<char*> args{const_cast<char*>(program.c_str())};
  for (const std::string& option : options) args.push_back(const_cast<char*>(option.c_str()));
  args.push_back(nullptr);
  execv(program.c_str(), args.data());
  // Reached only when execv failed, since on success it does not return.
  std::perror(("fsgame: " + program).c_str());
  return 1;
}
