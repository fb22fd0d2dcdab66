// A student's typical mistakes, each a small game run with fsgame as a student runs it:
// what the student sees on standard error (the message, their file and line) and the
// exit status.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "fsgame/fsgame_fixture.h"

namespace fs::fsgame::testing {
namespace {

const std::string kFsgame = FS_BINARY_DIR "/tools/fsgame/fsgame";

struct Mistake {
  const char* name;  // the game's file is NAME.cpp
  const char* body;  // the statements of Game(); line 4 of the file is its first line
  const char* seen;  // what standard error shows
  int status;
  const char* keys = "";  // the key script of the headless run
  const char* rest = "";  // the file's lines after Game()
};

std::string GameFile(const Mistake& m) {
  return std::string("#include \"funsprite.h\"\nusing namespace fs;\nvoid Game() {\n") + m.body +
         "\n}\n" + m.rest;
}

Outcome RunGameFile(const stdfs::path& root, const Mistake& m) {
  const stdfs::path folder = root / m.name;
  WriteFile(folder / (std::string(m.name) + ".cpp"), GameFile(m));
  return RunIn(folder, "XDG_CACHE_HOME=" + Quote((root / "cache").string()) + " " + Quote(kFsgame) +
                           " " + m.name + ".cpp --headless --keys " + Quote(m.keys));
}

TEST(Mistakes, EachSaysWhereAndEndsWithItsStatus) {
  const Mistake mistakes[] = {
      {"picture", "  CharPicture[21][1] = \"1\";",
       "picture: Subscript out of range (error 9) - At picture.cpp line 4\n", 1},
      {"lines", "  Print(TextLines[40]);",
       "lines: Subscript out of range (error 9) - At lines.cpp line 4\n", 1},
      {"note", "  Play(\"CDEXFG\");",
       "note: Illegal function call (error 5) - In Play(\"CDEXFG\"), called from note.cpp line 4\n",
       1},
      {"octave", "  Play(\"MB O7 C D E\");",
       "octave: Illegal function call (error 5) - In Play(\"MB O7 C D E\"), called from "
       "octave.cpp line 4\n",
       1},
      {"locate", "  Locate(0, 1);",
       "locate: Illegal function call (error 5) - In Locate, called from locate.cpp line 4\n", 1},
      {"deleted", "  DELETE(-1, 0);",
       "deleted: Subscript out of range (error 9) - In DELETE, called from deleted.cpp line 4\n",
       1},
      {"colour", "  COLOUR(\"1\", \"blue\", 64, 0, 0);",
       "colour: Illegal function call (error 5) - In COLOUR, called from colour.cpp line 4\n", 1},
      {"tune",
       "  MusicSwitch = \"Y\";\n  MUSIC(\"S\", \"L16\", \"T200\", \"O4\", \"CDEFGABX\");\n"
       "  PAUSE(5);",
       "tune: Illegal function call (error 5) - In the tune \"CDEFGABX\" of MUSIC, called from "
       "tune.cpp line 5\n",
       1},
      {"overflow", "  CREATE(1, 1, 10, 10, 0, 1, 1e10, \"S\", \"S\", \"\");",
       "overflow: Overflow (error 6) - At overflow.cpp line 4\n", 1},
      {"create", "  CREATE(91, 1, 10, 10, 0, 1, 90, \"S\", \"S\", \"\");",
       "create: CALL CREATE: Sprite.no is less than 0 or greater than  90 (error 151) - Called "
       "from create.cpp line 4\n",
       3},
      // After C the game goes on, and ends.
      {"continued", "  CREATE(91, 1, 10, 10, 0, 1, 90, \"S\", \"S\", \"\");",
       "continued: CALL CREATE: Sprite.no is less than 0 or greater than  90 (error 151) - "
       "Called from continued.cpp line 4\n",
       0, "c"},
      {"early", "",
       "FUNSPRITE: DEFINECHAR was called before RunGame started the kit (early.cpp line 7). Call "
       "the kit's routines from Game(), the function that RunGame runs.\n",
       1, "",
       "int main(int argc, char** argv) {\n  DEFINECHAR();\n"
       "  return RunGame(argc, argv, \"early\", Game);\n}\n"},
      {"drawn", "", "FUNSPRITE: the screen, the keys and the music were used before RunGame", 1, "",
       "int main(int argc, char** argv) {\n  Print(\"hello\");\n"
       "  return RunGame(argc, argv, \"drawn\", Game);\n}\n"},
  };
  TempDir dir;
  std::vector<std::future<Outcome>> runs;
  for (const Mistake& m : mistakes) {
    runs.push_back(
        std::async(std::launch::async, [&dir, &m] { return RunGameFile(dir.path(), m); }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const Mistake& m = mistakes[i];
    const Outcome run = runs[i].get();
    EXPECT_EQ(run.status, m.status) << m.name << "\n" << run.err;
    EXPECT_NE(run.err.find(m.seen), std::string::npos) << m.name << "\n" << run.err;
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << m.name << "\n" << run.err;
  }
}

// What the compiler says, as fsgame shows it: at the student's file, line and column.
TEST(Mistakes, TheCompilersMessagesStartAtTheStudentsLine) {
  struct Case {
    Mistake game;
    const char* first;  // the start of what standard error shows
    const char* also;
  };
  const Case cases[] = {
      {{"realrow", "  double row = 10;\n  CREATE(1, 1, 10, row, 0, 1, 90, \"S\", \"S\", \"\");", "",
        6},
       "realrow.cpp:5:9: error: argument 4 of CREATE: FUNSPRITE: a number argument is written "
       "back only into an int16_t or int variable",
       "    5 |   CREATE(1, 1, 10, row, 0, 1, 90, \"S\", \"S\", \"\");\n"},
      {{"chars",
        "  char edge[2] = \"S\";\n  CREATE(1, 1, 10, 10, 0, 1, 90,\n         \"S\", edge, "
        "\"\");",
        "", 6},
       "chars.cpp:5:9: error: argument 9 of CREATE: FUNSPRITE: a text argument is written back "
       "only into a std::string variable",
       ""},
      // The compiler's own message about the game's own code stays as it is.
      {{"typo", "  int16_t hits = 0\n  Print(hits);", "", 6},
       "typo.cpp: In function",
       "typo.cpp:4:"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const Outcome run = RunGameFile(dir.path(), c.game);
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(run.err.rfind(c.first, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.also), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("args.h"), std::string::npos) << run.err;
  }
}

// Ordinary game code compiles without a word; a real number of seconds for PAUSE warns at
// the student's line, and a run from the cache shows the warning again.
TEST(Mistakes, WarningsPointAtRealMistakesAndComeBackFromTheCache) {
  TempDir dir;
  const Mistake plain{"plain",
                      "  int16_t alien = 12;\n  int16_t col = 10 + 35 * (alien - 10);\n"
                      "  int16_t row = col / 3 + alien * 2;\n  Print(col + row);",
                      "", 0};
  const Outcome quiet = RunGameFile(dir.path(), plain);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");

  const Mistake half{"half", "  PAUSE(0.5);", "", 0, "x"};
  const std::string warning =
      "half.cpp:4:8: warning: ‘void fs::library::PAUSE(T, Where) [with T = double; Where = "
      "std::source_location]’ is deprecated: PAUSE waits whole seconds";
  const Outcome first = RunGameFile(dir.path(), half);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find(warning), std::string::npos) << first.err;
  const Outcome cached = RunGameFile(dir.path(), half);
  EXPECT_EQ(cached.err, first.err);
}

}  // namespace
}  // namespace fs::fsgame::testing
