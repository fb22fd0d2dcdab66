// The toolchain file fsgame reads, and where it looks for it.
#include "tools/fsgame/kit_file.h"

#include <gtest/gtest.h>

#include "fsgame/fsgame_fixture.h"

namespace fs::fsgame::testing {
namespace {

// Checks how a toolchain file becomes a Kit, how faults in it are reported, and which of two
// possible files is chosen. Every test writes small files into a temporary folder and compares
// paths as text, so a result with ".." left in it would fail.
TEST(KitFileTest, PathsAreTakenFromTheFilesOwnFolder) {
  TempDir dir;
  const stdfs::path file = dir / "prefix/share/funsprite/fsgame.toolchain";
  WriteFile(file,
            "# comment\n"
            "compiler g++\n"
            "flag -std=c++20\n"
            "include ../../include/funsprite\n"
            "headers ../../include/funsprite/funsprite.h\n"
            "flag -Wall\n"
            "library ../../lib/libfs_demo.a\n"
            "library /abs/libfs_platform.a\n"
            "link -lSDL2\n");
  const Kit kit = ReadKit(file);
  EXPECT_EQ(kit.compiler, "g++");
  // An include entry becomes a -I flag at its own place between the other flags, so the order of
  // the file is kept.
  const std::vector<std::string> flags{
      "-std=c++20", "-I" + (dir.path() / "prefix/include/funsprite").string(), "-Wall"};
  EXPECT_EQ(kit.flags, flags);
  // From prefix/share/funsprite, "../../lib" leads to prefix/lib; an absolute path stays as
  // written.
  const std::vector<stdfs::path> libraries{dir.path() / "prefix/lib/libfs_demo.a",
                                           "/abs/libfs_platform.a"};
  EXPECT_EQ(kit.libraries, libraries);
  EXPECT_EQ(kit.links, std::vector<std::string>{"-lSDL2"});
  EXPECT_EQ(kit.includes, std::vector<stdfs::path>{dir.path() / "prefix/include/funsprite"});
  EXPECT_EQ(kit.headers,
            std::vector<stdfs::path>{dir.path() / "prefix/include/funsprite/funsprite.h"});
}

TEST(KitFileTest, AFaultNamesItsLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Lines count from 1, so the bad third line is reported as ":3:". A lacking compiler belongs to
  // no single line, and its message has no number.
  const Case cases[] = {
      {"compiler g++\nflag -O2\nfrobnicate x\n", "fsgame.toolchain:3: unknown entry frobnicate"},
      {"compiler g++\nflag\n", "fsgame.toolchain:2: flag needs a value"},
      {"flag -O2\n", "fsgame.toolchain: no compiler"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "fsgame.toolchain", c.text);
    try {
      ReadKit(dir / "fsgame.toolchain");
      // Reached only if ReadKit did not throw.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const KitError& e) {
      // Looks for the message anywhere in the text, since the file's folder may stand before its
      // name.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  TempDir dir;
  EXPECT_THROW(ReadKit(dir / "none.kit"), KitError);
}

TEST(KitFileTest, ABuildTreesKitBesideFsgameComesBeforeAnInstalledOne) {
  TempDir dir;
  const stdfs::path self = dir / "bin/fsgame";
  // Taken from the folder of fsgame: bin and "../share" give share beside bin.
  const stdfs::path installed = "../share/funsprite/fsgame.toolchain";
  // The order of the steps matters: first neither file exists, then only the installed one, then
  // both, when the one beside fsgame must win.
  EXPECT_THROW(FindKit(self, installed), KitError);
  WriteFile(dir / "share/funsprite/fsgame.toolchain", "compiler g++\n");
  EXPECT_EQ(FindKit(self, installed), dir / "share/funsprite/fsgame.toolchain");
  WriteFile(dir / "bin/fsgame.toolchain", "compiler g++\n");
  EXPECT_EQ(FindKit(self, installed), dir / "bin/fsgame.toolchain");
}

}  // namespace
}  // namespace fs::fsgame::testing
