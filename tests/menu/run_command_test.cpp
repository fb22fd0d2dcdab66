// The command interpreter: the demo-disk maker's command lines and nothing else.
#include "menu/run_command.h"

#include <gtest/gtest.h>

#include <iterator>

#include "harness.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

// Runs command lines against a kit folder and two drive folders made fresh for each test, then
// looks at the files themselves. RunCommand's result tells whether the line was carried out, and
// contents, read-only state and folder listings show what it changed. The tests cover the two
// accepted forms, a copy piped into attrib and attrib alone, and then a list of near misses that
// must change nothing.
class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() {
    settings.kit = dir / "kit";
    // Index 0 stands for drive A and index 1 for B, so a command naming B: ends up in the folder
    // dir / "B".
    settings.drives = {dir / "A", dir / "B"};
    stdfs::create_directories(settings.kit);
    stdfs::create_directories(dir / "A");
    stdfs::create_directories(dir / "B");
    WriteFile(settings.kit / "fscode.txt", "source");
  }
  TempDir dir;
  Settings settings;
};

TEST_F(RunCommandTest, CopyPipedIntoAttribLeavesAReadOnlyCopy) {
  // The source name is looked up in the kit folder, and a lower-case drive letter is accepted.
  EXPECT_TRUE(RunCommand("copy fscode.txt b:\\fscode.txt | attrib +r b:\\fscode.txt", settings));
  EXPECT_EQ(ReadFile(dir / "B" / "fscode.txt"), "source");
  EXPECT_TRUE(ReadOnly(dir / "B" / "fscode.txt"));
  EXPECT_FALSE(stdfs::exists(dir / "A" / "fscode.txt"));
  // DOS does not overwrite a read-only file.
  WriteFile(settings.kit / "fscode.txt", "newer source");
  // The kit file now differs from the copy, so an overwrite would show in the contents below.
  EXPECT_FALSE(RunCommand("copy fscode.txt B:\\fscode.txt | attrib +r B:\\fscode.txt", settings));
  EXPECT_EQ(ReadFile(dir / "B" / "fscode.txt"), "source");
}

TEST_F(RunCommandTest, FailedCopyLeavesTheFileInItsWayAsItWas) {
  WriteFile(dir / "A" / "readme.txt", "the user's notes");
  EXPECT_FALSE(RunCommand("copy readme.txt A:\\readme.txt | attrib +r A:\\readme.txt", settings))
      << "no readme.txt in the kit";
  EXPECT_EQ(ReadFile(dir / "A" / "readme.txt"), "the user's notes");
  EXPECT_FALSE(ReadOnly(dir / "A" / "readme.txt")) << "the attribute command had no copy to mark";
  // A count of one means the failed copy left no partial or temporary file beside the user's.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir / "A"), stdfs::directory_iterator()), 1);
}

TEST_F(RunCommandTest, AttribMakesFilesReadOnlyAndWritableAgain) {
  const stdfs::path kit_file = settings.kit / "fscode.txt";
  // Write permission is taken away first, so that the -r below has something to undo.
  stdfs::permissions(kit_file, stdfs::perms::owner_write, stdfs::perm_options::remove);
  // The two blanks before -r are part of the accepted form; the same line with one blank is among
  // the refused ones below.
  EXPECT_TRUE(RunCommand("attrib  -r fscode.txt", settings));
  EXPECT_FALSE(ReadOnly(kit_file));
  WriteFile(dir / "A" / "x.txt", "x");
  EXPECT_TRUE(RunCommand("attrib +r A:\\x.txt", settings));
  EXPECT_TRUE(ReadOnly(dir / "A" / "x.txt"));
  EXPECT_FALSE(RunCommand("attrib  -r missing.txt", settings));
}

TEST_F(RunCommandTest, EveryOtherLineIsRefusedAndChangesNothing) {
  // This file really exists one level above the kit, so the ../outside.txt line is not refused
  // merely for a missing source.
  WriteFile(dir / "outside.txt", "keep");
  const char* refused[] = {
      "",
      "copy fscode.txt A:\\fscode.txt",                             // no pipe
      "copy fscode.txt A:\\fscode.txt | attrib +r A:\\other.txt",   // marks another file
      "copy fscode.txt A:\\fscode.txt | rm -rf /",                  // any other command
      "copy fscode.txt C:\\fscode.txt | attrib +r C:\\fscode.txt",  // no such drive
      "copy ../outside.txt A:\\x.txt | attrib +r A:\\x.txt",        // not a plain name
      "copy fscode.txt A:\\..\\x.txt | attrib +r A:\\..\\x.txt",
      "copy fscode.txt  A:\\fscode.txt | attrib +r A:\\fscode.txt",  // blanks moved
      "copy fscode.txt A:\\fscode.txt ; attrib +r A:\\fscode.txt",
      "copy fscode.txt A:\\fscode.txt | attrib +r A:\\fscode.txt; true",
      "copy longername.text A:\\longername.text | attrib +r A:\\longername.text",
      "attrib -r fscode.txt",  // one blank
      "attrib  -r A:\\fscode.txt",
      "attrib +r fscode.txt",  // a kit file
      "attrib +r A:\\*.*",
      "del fscode.txt",
      "COPY fscode.txt A:\\fscode.txt | attrib +r A:\\fscode.txt",
  };
  for (const char* line : refused) {
    EXPECT_FALSE(RunCommand(line, settings)) << line;
  }
  // Catches a line that returned false but still copied something to A.
  EXPECT_TRUE(stdfs::is_empty(dir / "A"));
  // Guards against the line "attrib +r fscode.txt" marking the kit's own file.
  EXPECT_FALSE(ReadOnly(settings.kit / "fscode.txt"));
  EXPECT_EQ(ReadFile(dir / "outside.txt"), "keep");
}

}  // namespace
}  // namespace fs::menu::testing
