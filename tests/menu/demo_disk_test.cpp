// The demo-disk maker on a small kit made by the test: verification, copies, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "menu/manifest.h"
#include "platform/text.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

const std::string kMissing = "File missing - restore from original files received";
const std::string kLength = "File length incorrect - restore from original files received";
const std::string kModified = "File modified - restore from original files received";

std::string Ok(std::string_view name) { return "      " + std::string(name) + "  OK"; }
std::string Bad(std::string_view name, const std::string& why) {
  return "      " + std::string(name) + "  " + why;
}

// A kit of five small files and the manifest that matches them.
class DemoDiskTest : public ::testing::Test {
 public:
  void SetUp() override {
    const std::vector<std::string> contents = {"// the games\nint main() {}\n",
                                               std::string("\x7f"
                                                           "ELF\x02\x01\x01\0\0\0",
                                                           10),
                                               "Run fsdemo.\n", "MENU PROGRAM", "Read me.\n"};
    Files().clear();
    for (size_t i = 0; i < contents.size(); ++i) {
      const std::string name(kKitFiles[i]);
      WriteFile(run.session.settings.kit / name, contents[i]);
      Files().push_back({name, static_cast<int64_t>(contents[i].size()),
                         name == kSelfFile ? 0 : ReduceCheck(SumOf(contents[i]))});
    }
    stdfs::create_directories(drive);
  }

  static int64_t SumOf(const std::string& s) {
    return SumWords(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
  }
  fs::menu::Manifest& Files() { return run.session.settings.manifest; }
  stdfs::path Kit(std::string_view name) { return run.session.settings.kit / name; }
  stdfs::path OnA(std::string_view name) { return drive / name; }

  // From the menu through the terms and the drive question to the end of the first copy.
  void StartCopy(std::string_view drive_answer = "a:") {
    run.script.Answer("M");
    run.script.Answer("YES");
    run.script.Answer(drive_answer);
  }

  std::vector<std::string> Rows(int from, int to) {
    std::vector<std::string> rows;
    for (int r = from; r <= to; ++r) rows.push_back(Row(r));
    return rows;
  }

  std::vector<std::string> DiskFiles() {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(drive)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  MenuRun run;
  stdfs::path drive = run.dir / "A";
};

TEST_F(DemoDiskTest, IntactKitIsVerifiedAndCopiedReadOnly) {
  stdfs::permissions(Kit("readme.txt"), stdfs::perms::owner_write, stdfs::perm_options::remove);
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 21); });
  run.script.Answer("N");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"),
                                             Ok("fsmenu.exe"), Ok("readme.txt"),
                                             "      Copy made successfully",
                                             "      Make another copy? (Y/N) : ? _"}));
  for (const ManifestRecord& r : Files()) {
    EXPECT_EQ(ReadFile(OnA(r.name)), ReadFile(Kit(r.name))) << r.name;
    EXPECT_TRUE(ReadOnly(OnA(r.name))) << r.name;
  }
  EXPECT_FALSE(ReadOnly(Kit("readme.txt"))) << "the kit file's read-only attribute is cleared";
}

TEST_F(DemoDiskTest, TermsRefusedTouchesNoDisk) {
  for (const char* no : {"NO", "no", "No"}) {
    run.script.Answer("M");
    run.script.Answer("maybe");
    run.script.Then([] { EXPECT_EQ(Row(19), "     Do you agree to these terms (YES/NO) ? _"); });
    run.script.Answer(no);
    run.script.Then([] { EXPECT_EQ(Row(20), "         X = eXit") << "back at the menu"; });
  }
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_TRUE(DiskFiles().empty());
}

TEST_F(DemoDiskTest, DriveQuestionTakesOnlyAColonOrBColon) {
  run.session.settings.drives[1] = run.dir / "B";
  stdfs::create_directories(run.dir / "B");
  run.script.Answer("M");
  run.script.Answer("yes");
  for (const char* refused : {"A", "AB", "C:", "a:\\x", ""}) {
    run.script.Answer(refused);
    // Asked again at the same place; the earlier answer's tail may still show after it.
    run.script.Then([] {
      EXPECT_EQ(platform::CursorRow(), 13);
      EXPECT_TRUE(
          Row(13).starts_with("      Enter drive you want to make copy to (A: or B:)  : ? _"));
    });
  }
  run.script.Answer("b:");
  run.script.Answer("n");
  run.script.Answer("x");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_TRUE(DiskFiles().empty());
  EXPECT_TRUE(ReadOnly(run.dir / "B" / "fscode.txt"));
}

TEST_F(DemoDiskTest, FirstFileMissingAbortsTheProgram) {
  stdfs::remove(Kit("fscode.txt"));
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 17); });
  run.script.Answer("n");
  run.script.Answer("x");
  EXPECT_EQ(run.Run(), 1) << "the program ends after X";
  EXPECT_EQ(shown, (std::vector<std::string>{Bad("fscode.txt", kMissing),
                                             "  Errors encountered - run aborted", "Press X ? _"}));
  EXPECT_TRUE(DiskFiles().empty());
}

TEST_F(DemoDiskTest, ThirdFileMissingTakesTheFirstTwoOffTheDiskAgain) {
  WriteFile(OnA("other.txt"), "not ours");
  stdfs::remove(Kit("fsdemo.txt"));
  StartCopy();
  std::vector<std::string> shown;
  std::vector<std::string> on_disk;
  run.script.Then([&] {
    shown = Rows(15, 18);
    on_disk = DiskFiles();
  });
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Ok("fsdemo.exe"),
                                             Bad("fsdemo.txt", kMissing),
                                             "  Errors encountered - run aborted"}));
  EXPECT_EQ(on_disk, std::vector<std::string>{"other.txt"});
}

TEST_F(DemoDiskTest, ChangedByteIsFoundExceptInTheFileWithoutCheck) {
  for (const ManifestRecord& r : Files()) {
    SCOPED_TRACE(r.name);
    MenuRun again;
    again.session.settings = run.session.settings;
    std::string bytes = ReadFile(Kit(r.name));
    const stdfs::path kit = again.dir / "kit";
    again.session.settings.kit = kit;
    again.session.settings.drives[0] = again.dir / "A";
    stdfs::create_directories(again.dir / "A");
    for (const ManifestRecord& other : Files()) stdfs::copy_file(Kit(other.name), kit / other.name);
    bytes[1] = static_cast<char>(bytes[1] + 1);
    WriteFile(kit / r.name, bytes);
    again.script.Answer("M");
    again.script.Answer("YES");
    again.script.Answer("A:");
    std::vector<std::string> shown;
    again.script.Then([&] { shown = Rows(15, 20); });
    again.script.Answer("N");  // no further copy, or refused by "Press X "
    again.script.Answer("X");
    const int status = again.Run();
    if (r.check == 0) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(shown.back(), "      Copy made successfully");
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(std::find(shown.begin(), shown.end(), Bad(r.name, kModified)), shown.end());
    }
  }
}

TEST_F(DemoDiskTest, WrongLengthIsReportedEvenWhenTheContentsDifferToo) {
  std::string bytes = ReadFile(Kit("fsdemo.exe"));
  bytes[0] = 'X';
  WriteFile(Kit("fsdemo.exe"), bytes + "!");
  stdfs::resize_file(Kit("fsmenu.exe"), 3);  // never reached
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 17); });
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Bad("fsdemo.exe", kLength),
                                             "  Errors encountered - run aborted"}));
}

TEST_F(DemoDiskTest, VerifiedCopyThatDidNotReachTheDiskIsNotCalledASuccess) {
  struct Case {
    const char* name;
    std::function<void(DemoDiskTest&)> spoil;
  } cases[] = {
      {"a folder in the way of readme.txt",
       [](DemoDiskTest& t) { stdfs::create_directories(t.OnA("readme.txt")); }},
      {"an older read-only fsdemo.txt of another length",
       [](DemoDiskTest& t) {
         WriteFile(t.OnA("fsdemo.txt"), "old");
         stdfs::permissions(t.OnA("fsdemo.txt"), stdfs::perms::owner_write,
                            stdfs::perm_options::remove);
       }},
      {"no disk in the drive", [](DemoDiskTest& t) { stdfs::remove_all(t.drive); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun again;
    again.session.settings = run.session.settings;
    again.session.settings.drives[0] = again.dir / "A";
    drive = again.dir / "A";
    stdfs::create_directories(drive);
    c.spoil(*this);
    again.script.Answer("M");
    again.script.Answer("YES");
    again.script.Answer("A:");
    std::vector<std::string> shown;
    again.script.Then([&] { shown = Rows(15, 22); });
    again.script.Answer("x");
    again.script.Then([] { EXPECT_EQ(Row(23), "Press C to continue: ? _") << "asked again"; });
    again.script.Answer("c");
    again.script.Then([] { EXPECT_EQ(Row(24), "      Make another copy? (Y/N) : ? _"); });
    again.script.Answer("N");
    again.script.Answer("X");
    EXPECT_EQ(again.Run(), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"), Ok("fsmenu.exe"),
                         Ok("readme.txt"),
                         "    Copy Failed - insufficient disk space or other error on floppy !",
                         "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"}));
  }
}

// Between two copies of one visit: the user's new disk, and what the test does to the kit.
void NextDisk(DemoDiskTest& t, ScriptBackend& s, std::function<void()> meanwhile) {
  s.Answer("y");
  s.Then([&t, meanwhile] {
    EXPECT_EQ(Row(22), "      Please put a new formatted disk in the drive and press enter? _");
    for (const auto& e : stdfs::directory_iterator(t.drive)) {
      stdfs::permissions(e.path(), stdfs::perms::owner_write, stdfs::perm_options::add);
      stdfs::remove(e.path());
    }
    meanwhile();
  });
  s.Answer("");
}

TEST_F(DemoDiskTest, QuickCopyOpensNoSourceFileBeforeCopying) {
  StartCopy();
  // A changed kit after the first copy is not noticed: the quick copy trusts it.
  NextDisk(*this, run.script, [this] {
    WriteFile(Kit("fscode.txt"), "changed and longer than before");
    stdfs::remove(Kit("fsdemo.exe"));
  });
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 22); });
  run.script.Answer("C");
  run.script.Answer("N");
  run.script.Answer("M");  // a new visit verifies again
  run.script.Answer("YES");
  run.script.Answer("A:");
  std::string verified;
  run.script.Then([&] { verified = Row(15); });
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), 1);
  // Each file is called OK unread, but the disk is not called a good one: fsdemo.exe never
  // reached it and fscode.txt is not the length of the kit's.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"), Ok("fsmenu.exe"),
                       Ok("readme.txt"),
                       "    Copy Failed - insufficient disk space or other error on floppy !",
                       "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"}));
  EXPECT_EQ(ReadFile(OnA("fscode.txt")), "changed and longer than before");
  EXPECT_EQ(verified, Bad("fscode.txt", kLength));
}

TEST_F(DemoDiskTest, QuickCopyWithoutReadmeOnTheDiskFails) {
  StartCopy();
  NextDisk(*this, run.script, [this] { stdfs::remove(Kit("readme.txt")); });
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 22); });
  run.script.Answer("C");
  run.script.Answer("n");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"), Ok("fsmenu.exe"),
                       Ok("readme.txt"),
                       "    Copy Failed - insufficient disk space or other error on floppy !",
                       "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"}));
  EXPECT_EQ(DiskFiles(),
            (std::vector<std::string>{"fscode.txt", "fsdemo.exe", "fsdemo.txt", "fsmenu.exe"}))
      << "nothing is deleted from a failed disk";
}

TEST_F(DemoDiskTest, ContentCheckOfOddLengthAndNegativeSums) {
  const std::string five("\x01\x00\x00\x00\x02", 5);
  const std::string negative("\xff\xff\xff\xff\x00\x00\x00\x80", 8);  // -1 + -2^31
  WriteFile(Kit("fsdemo.txt"), five);
  WriteFile(Kit("readme.txt"), negative);
  EXPECT_EQ(ContentCheck(Kit("fsdemo.txt")), 3);
  EXPECT_EQ(ContentCheck(Kit("readme.txt")), kCheckModulus - 2);
  EXPECT_EQ(ContentCheck(run.dir / "none.txt"), std::nullopt);
  Files()[2] = {"fsdemo.txt", 5, 3};
  Files()[4] = {"readme.txt", 8, kCheckModulus - 2};
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(17, 20); });
  run.script.Answer("N");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fsdemo.txt"), Ok("fsmenu.exe"), Ok("readme.txt"),
                                             "      Copy made successfully"}));
}

}  // namespace
}  // namespace fs::menu::testing
