// The cache of built games: where a game goes, and when it is built again.
#include "tools/fsgame/game_cache.h"

#include <gtest/gtest.h>

#include <functional>

#include "fsgame/fsgame_fixture.h"

namespace fs::fsgame::testing {
namespace {

// Checks three steps on the way to a cached game: reading the compiler's dependency list, planning
// the game's folder, and judging whether the stored program still serves. The last step starts
// from a finished build laid out in a temporary folder, with plain text files for the compiler and
// the program. Each case then makes one change to a fresh build and asks UpToDate for its answer.
TEST(GameCacheTest, ReadsTheCompilersDependencyList) {
  struct Case {
    const char* text;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"out: a.cpp b.h\n", {"a.cpp", "b.h"}},
      {"/cache/g.new-1: \\\n a.cpp /kit/funsprite.h \\\n /kit/library/routines.h\n",
       {"a.cpp", "/kit/funsprite.h", "/kit/library/routines.h"}},
      {"out: my\\ game.cpp cost$$.h\n", {"my game.cpp", "cost$.h"}},
      {"out:\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDependencies(c.text), c.files) << c.text;
}

TEST(GameCacheTest, OneFolderForEachGameFile) {
  TempDir dir;
  WriteFile(dir / "a/ball.cpp", "");
  WriteFile(dir / "b/ball.cpp", "");
  const GameBuild game = PlanGame(dir / "a/ball.cpp", dir / "cache");
  EXPECT_EQ(game.name, "ball");
  EXPECT_EQ(game.folder.parent_path(), dir / "cache/games");
  // rfind from position 0 can match only at the start, so this tests a prefix; what follows
  // "ball-" is left open.
  EXPECT_EQ(game.folder.filename().string().rfind("ball-", 0), 0u);
  EXPECT_EQ(game.program(), game.folder / "ball");
  // Another spelling of the same path must find the same folder, while the same file name in
  // another directory must not share it.
  EXPECT_EQ(PlanGame(dir / "a/../a/./ball.cpp", dir / "cache").folder, game.folder);
  EXPECT_NE(PlanGame(dir / "b/ball.cpp", dir / "cache").folder, game.folder);
}

// A game "built" by hand: program, dependency list and stamp in place, so that each
// change below is seen or not seen by UpToDate alone.
struct BuiltByHand {
  BuiltByHand() {
    WriteFile(dir / "kit/fsgame.toolchain", "compiler c++\n");
    WriteFile(dir / "kit/c++", "compiler");
    WriteFile(dir / "kit/libfs_demo.a", "archive");
    WriteFile(dir / "kit/include/funsprite.h", "header");
    WriteFile(dir / "kit/include/library/routines.h", "header");
    WriteFile(dir / "ball.cpp", "void Game() {}\n");
    kit.file = dir / "kit/fsgame.toolchain";
    // A full path, so that the compiler is a file whose time a case can change.
    kit.compiler = (dir / "kit/c++").string();
    kit.flags = {"-O2"};
    kit.libraries = {dir / "kit/libfs_demo.a"};
    kit.includes = {dir / "kit/include"};
    game = PlanGame(dir / "ball.cpp", dir / "cache");
    WriteFile(game.program(), "program");
    stdfs::permissions(game.program(), stdfs::perms::owner_exec, stdfs::perm_options::add);
    WriteFile(dir / "mine.h", "header");
    WriteFile(game.folder / "deps",
              "out: " + game.source.string() + " " + (dir / "mine.h").string() + "\n");
    // Written last, because the stamp is taken from the kit, the game and the headers listed in
    // deps as they stand now.
    WriteFile(game.folder / "stamp", Stamp(kit, game, StoredHeaders(game)));
  }
  // Another time for a file, as a save a moment later gives.
  static void Later(const stdfs::path& file) {
    // Counts from the file's own time, not the clock, so the new time is sure to differ without
    // waiting.
    stdfs::last_write_time(file, stdfs::last_write_time(file) + std::chrono::seconds(2));
  }
  TempDir dir;
  Kit kit;
  GameBuild game;
};

TEST(GameCacheTest, BuildsAgainWhenTheFileOrTheKitChanged) {
  struct Case {
    const char* change;
    bool up_to_date;
    std::function<void(BuiltByHand&)> make;
  };
  // The game's source counts by its content: saved again with a later time it is still up to date.
  // For headers, the toolchain file and the compiler a later time alone is enough to build again.
  // new.h is in no dependency list, so the kit's include folders must be looked through as well.
  const Case cases[] = {
      {"nothing", true, [](BuiltByHand&) {}},
      {"the file saved unchanged", true,
       [](BuiltByHand& t) {
         WriteFile(t.dir / "ball.cpp", "void Game() {}\n");
         BuiltByHand::Later(t.dir / "ball.cpp");
       }},
      {"the file edited", false,
       [](BuiltByHand& t) { WriteFile(t.dir / "ball.cpp", "void Game() { }\n"); }},
      {"a header of the game's own", false,
       [](BuiltByHand& t) { BuiltByHand::Later(t.dir / "mine.h"); }},
      // A precompiled header hides the kit's headers from the dependency list.
      {"a header of the kit", false,
       [](BuiltByHand& t) { BuiltByHand::Later(t.dir / "kit/include/library/routines.h"); }},
      {"a header added to the kit", false,
       [](BuiltByHand& t) { WriteFile(t.dir / "kit/include/new.h", ""); }},
      {"an archive of the kit", false,
       [](BuiltByHand& t) { WriteFile(t.dir / "kit/libfs_demo.a", "new archive"); }},
      {"the toolchain file", false,
       [](BuiltByHand& t) { BuiltByHand::Later(t.dir / "kit/fsgame.toolchain"); }},
      {"the compiler", false, [](BuiltByHand& t) { BuiltByHand::Later(t.dir / "kit/c++"); }},
      {"the kit's flags", false, [](BuiltByHand& t) { t.kit.flags.push_back("-g"); }},
      {"the program removed", false, [](BuiltByHand& t) { stdfs::remove(t.game.program()); }},
      {"the stamp removed", false, [](BuiltByHand& t) { stdfs::remove(t.game.folder / "stamp"); }},
  };
  for (const Case& c : cases) {
    // A new build for each case, so that no change carries over into the next.
    BuiltByHand fresh;
    c.make(fresh);
    EXPECT_EQ(UpToDate(fresh.kit, fresh.game), c.up_to_date) << c.change;
  }
}

}  // namespace
}  // namespace fs::fsgame::testing
