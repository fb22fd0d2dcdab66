// The demo-disk maker on a small kit made by the test: verification, copies, failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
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

// The lines of a copy that is not to be used, up to the question that waits for C.
const std::vector<std::string> kFailed = {
    "    Copy Failed - insufficient disk space or other error on floppy !",
    "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"};

std::string Ok(std::string_view name) { return "      " + std::string(name) + "  OK"; }
std::string Bad(std::string_view name, const std::string& why) {
  return "      " + std::string(name) + "  " + why;
}

// A kit of five small files and the manifest that matches them.
class DemoDiskTest : public ::testing::Test {
 public:
  // The manifest is worked out from the same bytes that are written, so the kit starts out intact.
  // Records follow the order of kKitFiles, which tests rely on when they use Files()[2] or the
  // third file. The program's own file gets check 0, which means its contents are not compared.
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
    // The folder plays the part of a disk in the drive; one test removes it to have no disk there.
    stdfs::create_directories(drive);
  }

  // Replaces a kit file and its manifest record.
  void PutInKit(std::string_view name, const std::string& contents) {
    // File and record must change together. With only the file changed, verification would stop
    // the copy before the part a test wants to reach.
    WriteFile(Kit(name), contents);
    for (ManifestRecord& r : Files()) {
      if (r.name == name) {
        r.length = static_cast<int64_t>(contents.size());
        r.check = name == kSelfFile ? 0 : ReduceCheck(SumOf(contents));
      }
    }
  }

  static int64_t SumOf(const std::string& s) {
    return SumWords(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
  }
  fs::menu::Manifest& Files() { return run.session.settings.manifest; }
  stdfs::path Kit(std::string_view name) { return run.session.settings.kit / name; }
  stdfs::path OnA(std::string_view name) { return drive / name; }

  // From the menu through the terms and the drive question to the end of the first copy.
  void StartCopy(std::string_view drive_answer = "a:") {
    // This only queues the answers. Nothing happens until Run(), which takes them in the order
    // they were added, together with the Then steps put between them.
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
    // A directory iterator gives names in no fixed order, so they are sorted before any
    // comparison.
    std::sort(names.begin(), names.end());
    return names;
  }

  MenuRun run;
  // This must stay below run: members are initialised in the order of declaration, and the path is
  // built from run.dir.
  stdfs::path drive = run.dir / "A";
};

TEST_F(DemoDiskTest, IntactKitIsVerifiedAndCopiedReadOnly) {
  // The kit file is made read-only beforehand, so that the last check of this test can see the
  // attribute cleared by the copying.
  stdfs::permissions(Kit("readme.txt"), stdfs::perms::owner_write, stdfs::perm_options::remove);
  StartCopy();
  std::vector<std::string> shown;
  // The rows are taken at this point of the script, while the question is still on the screen;
  // after Run() the menu would have replaced them.
  run.script.Then([&] { shown = Rows(15, 21); });
  run.script.Answer("N");
  run.script.Answer("X");
  // -1 is the status of a run that was left with X from the menu. A verification that fails ends
  // with kDemoRunAborted instead.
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
    // An answer that is neither yes nor no brings the same question again. NO, in capitals, small
    // letters or mixed, leads back to the menu without asking for a drive.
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
  // The second drive gets a folder of its own, so the test can tell which of the two was written
  // to.
  run.session.settings.drives[1] = run.dir / "B";
  stdfs::create_directories(run.dir / "B");
  run.script.Answer("M");
  run.script.Answer("yes");
  // The letter alone, another drive, a path behind the colon and an empty answer are all refused.
  // Each refusal must leave the cursor on row 13, and only then does the small "b:" start the
  // copy.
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
  // Everything went to B, so A must still be empty.
  EXPECT_TRUE(DiskFiles().empty());
  EXPECT_TRUE(ReadOnly(run.dir / "B" / "fscode.txt"));
}

TEST_F(DemoDiskTest, FirstFileMissingAbortsTheProgram) {
  stdfs::remove(Kit("fscode.txt"));
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 17); });
  // "Press X" does not accept n, so the program waits on until the x that follows. The run then
  // ends without going back to the menu.
  run.script.Answer("n");
  run.script.Answer("x");
  EXPECT_EQ(run.Run(), kDemoRunAborted) << "the program ends after X";
  EXPECT_EQ(shown, (std::vector<std::string>{Bad("fscode.txt", kMissing),
                                             "  Errors encountered - run aborted", "Press X ? _"}));
  EXPECT_TRUE(DiskFiles().empty());
}

TEST_F(DemoDiskTest, ThirdFileMissingTakesTheFirstTwoOffTheDiskAgain) {
  // A file that is not part of the kit stands on the disk before the copy, to show that the
  // clean-up takes off only what this copy wrote.
  WriteFile(OnA("other.txt"), "not ours");
  stdfs::remove(Kit("fsdemo.txt"));
  StartCopy();
  std::vector<std::string> shown;
  std::vector<std::string> on_disk;
  // Both the screen and the disk are looked at while the program waits for X, so the two copied
  // files must be gone before the question, not just at the end of the run.
  run.script.Then([&] {
    shown = Rows(15, 18);
    on_disk = DiskFiles();
  });
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), kDemoRunAborted);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Ok("fsdemo.exe"),
                                             Bad("fsdemo.txt", kMissing),
                                             "  Errors encountered - run aborted"}));
  EXPECT_EQ(on_disk, std::vector<std::string>{"other.txt"});
}

TEST_F(DemoDiskTest, ChangedByteIsFoundExceptInTheFileWithoutCheck) {
  for (const ManifestRecord& r : Files()) {
    SCOPED_TRACE(r.name);
    // Each changed file needs a run of its own, because an aborted run ends the program. The
    // settings are copied for the manifest, then the kit and the drive are pointed at new folders
    // so that the first kit stays intact as the source.
    MenuRun again;
    again.session.settings = run.session.settings;
    std::string bytes = ReadFile(Kit(r.name));
    const stdfs::path kit = again.dir / "kit";
    again.session.settings.kit = kit;
    again.session.settings.drives[0] = again.dir / "A";
    stdfs::create_directories(again.dir / "A");
    for (const ManifestRecord& other : Files()) stdfs::copy_file(Kit(other.name), kit / other.name);
    // One byte goes up by one and the length stays the same, so only the content check can notice
    // it.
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
    // A record with check 0 is passed on its length alone, so the changed file is copied and the
    // fifth OK is followed by the success line on row 20. For the others the run must stop with
    // the changed file's own line.
    if (r.check == 0) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(shown.back(), "      Copy made successfully");
    } else {
      EXPECT_EQ(status, kDemoRunAborted);
      EXPECT_NE(std::find(shown.begin(), shown.end(), Bad(r.name, kModified)), shown.end());
    }
  }
}

TEST_F(DemoDiskTest, WrongLengthIsReportedEvenWhenTheContentsDifferToo) {
  std::string bytes = ReadFile(Kit("fsdemo.exe"));
  // Here the first byte differs and one byte is added. The length message must come out, which
  // shows that the length is compared before the contents.
  bytes[0] = 'X';
  WriteFile(Kit("fsdemo.exe"), bytes + "!");
  stdfs::resize_file(Kit("fsmenu.exe"), 3);  // never reached
  StartCopy();
  std::vector<std::string> shown;
  run.script.Then([&] { shown = Rows(15, 17); });
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), kDemoRunAborted);
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Bad("fsdemo.exe", kLength),
                                             "  Errors encountered - run aborted"}));
}

TEST_F(DemoDiskTest, VerifiedCopyThatDidNotReachTheDiskIsNotCalledASuccess) {
  struct Case {
    const char* name;
    // Each case spoils the drive, never the kit. All five files therefore verify and are shown as
    // OK, and the failure can only be seen by looking at what reached the disk.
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
    // OnA() and the spoil functions work on the member drive, so it has to follow the new run's
    // folder before c.spoil is called.
    drive = again.dir / "A";
    stdfs::create_directories(drive);
    c.spoil(*this);
    again.script.Answer("M");
    again.script.Answer("YES");
    again.script.Answer("A:");
    std::vector<std::string> shown;
    again.script.Then([&] { shown = Rows(15, 22); });
    // Only C goes on from this question. The x is refused and the question appears again one row
    // lower, on row 23.
    again.script.Answer("x");
    again.script.Then([] { EXPECT_EQ(Row(23), "Press C to continue: ? _") << "asked again"; });
    again.script.Answer("c");
    again.script.Then([] { EXPECT_EQ(Row(24), "      Make another copy? (Y/N) : ? _"); });
    again.script.Answer("N");
    again.script.Answer("X");
    // A failed copy is no abort: the user gets back to the menu, and the run ends normally with X.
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
  // This runs later, inside Run(). The action is therefore captured by value, while the test is
  // captured by reference and outlives the run.
  s.Then([&t, meanwhile] {
    EXPECT_EQ(Row(22), "      Please put a new formatted disk in the drive and press enter? _");
    for (const auto& e : stdfs::directory_iterator(t.drive)) {
      // Finished copies are read-only. They get their write permission back first, so that
      // removing them does not depend on how the file system treats read-only files.
      stdfs::permissions(e.path(), stdfs::perms::owner_write, stdfs::perm_options::add);
      stdfs::remove(e.path());
    }
    // The kit is changed after the old disk is emptied and before Enter starts the next copy, so
    // the change falls exactly between two copies of one visit.
    meanwhile();
  });
  s.Answer("");
}

TEST_F(DemoDiskTest, QuickCopyOpensNoSourceFileBeforeCopying) {
  StartCopy();
  // A changed kit after the first copy is not noticed: the quick copy trusts it.
  NextDisk(*this, run.script, [this] {
    // One file gets longer and another disappears. A verification would report either of them, so
    // five OK rows after this show that none took place.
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
  // The abort comes from the second visit: it verifies again and stops at the first file, whose
  // length no longer fits the manifest.
  EXPECT_EQ(run.Run(), kDemoRunAborted);
  // Each file is called OK unread, but the disk is not called a good one: fsdemo.exe never
  // reached it and fscode.txt is not the length of the kit's.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"), Ok("fsmenu.exe"),
                       Ok("readme.txt"),
                       "    Copy Failed - insufficient disk space or other error on floppy !",
                       "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"}));
  // The quick copy took the file as it now stands in the kit, not the bytes that were verified
  // before.
  EXPECT_EQ(ReadFile(OnA("fscode.txt")), "changed and longer than before");
  EXPECT_EQ(verified, Bad("fscode.txt", kLength));
}

TEST_F(DemoDiskTest, QuickCopyWithoutReadmeOnTheDiskFails) {
  StartCopy();
  // Only the last file of the kit is missing, so the four before it are copied normally and the
  // failure shows at the very end.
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
  // The first four bytes are the number 1, lowest byte first. The single byte left over counts as
  // a word filled up with zeros, 2, so the sum is 3.
  const std::string five("\x01\x00\x00\x00\x02", 5);
  const std::string negative("\xff\xff\xff\xff\x00\x00\x00\x80", 8);  // -1 + -2^31
  WriteFile(Kit("fsdemo.txt"), five);
  WriteFile(Kit("readme.txt"), negative);
  EXPECT_EQ(ContentCheck(Kit("fsdemo.txt")), 3);
  // The sum of the two words is below zero, but the check is kept in the range from 0 up, counted
  // back from the modulus.
  EXPECT_EQ(ContentCheck(Kit("readme.txt")), kCheckModulus - 2);
  // A file that cannot be read has no check at all, which is different from a check of 0.
  EXPECT_EQ(ContentCheck(run.dir / "none.txt"), std::nullopt);
  // The files were rewritten above without PutInKit, so their records are set by hand, with the
  // expected numbers. The copy then shows that the menu's own verification agrees with them.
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

// What a folder holds: each name with its bytes and its file (inode), links with their target.
std::map<std::string, std::string> Snapshot(const stdfs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // Links are sorted out first, because ::stat below follows a link and would describe its
    // target.
    if (e.is_symlink()) {
      files[name] = "link to " + stdfs::read_symlink(e.path()).string();
    } else {
      struct stat s {};
      ::stat(e.path().c_str(), &s);
      // The inode shows when a file was replaced by a new one with the same bytes; the r or w
      // shows a changed attribute. Comparing two snapshots thus finds more than comparing
      // contents.
      files[name] = "file " + std::to_string(s.st_ino) + (ReadOnly(e.path()) ? " r " : " w ") +
                    ReadFile(e.path());
    }
  }
  return files;
}

TEST_F(DemoDiskTest, KitFolderAsTheDriveIsRefusedBeforeAnythingIsCopied) {
  // With a file missing, a refusal that came after verification would show up as an abort. The
  // status -1 and the absence of any OK row show that the folder is compared first.
  stdfs::remove(Kit("fsdemo.txt"));  // an abort would take the first two files off the "disk"
  const stdfs::path kit = run.session.settings.kit;
  // The link lets the kit folder appear under a path with another name. Comparing the paths as
  // text would miss this one and the path with the dots; both must be seen as the same folder.
  stdfs::create_directory_symlink(kit, run.dir / "stick");
  const std::map<std::string, std::string> before = Snapshot(kit);
  const struct {
    const char* name;
    stdfs::path drive;
  } cases[] = {
      {"the kit folder", kit},
      {"the kit folder by another path", kit / ".." / "kit" / "."},
      {"a link to the kit folder", run.dir / "stick"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun again;
    again.session.settings = run.session.settings;
    again.session.settings.drives[1] = c.drive;
    again.script.Answer("M");
    again.script.Answer("YES");
    again.script.Answer("b:");
    std::vector<std::string> shown;
    again.script.Then([&] { shown = Rows(15, 18); });
    again.script.Answer("c");
    // Asking for another copy and pressing Enter tries the same drive once more. The refusal must
    // not depend on this being the first copy of the visit.
    again.script.Answer("y");
    again.script.Answer("");
    std::vector<std::string> second;
    again.script.Then([&] { second = Rows(15, 18); });
    again.script.Answer("c");
    again.script.Answer("n");
    again.script.Answer("X");
    EXPECT_EQ(again.Run(), -1) << "back at the menu, not ended";
    // The failure starts on row 15, where the first file's line would stand, and row 18 is empty:
    // no file was even listed.
    EXPECT_EQ(shown, (std::vector<std::string>{kFailed[0], kFailed[1], kFailed[2], ""}));
    EXPECT_EQ(second, shown) << "and again for the next disk";
    EXPECT_EQ(Snapshot(kit), before);
  }
}

// A file of the user's in the way of a copy is left as it was, and the copy is called failed:
// a link is never followed, a read-only file never replaced, by either kind of copy.
TEST_F(DemoDiskTest, UsersFileOnTheDriveIsLeftAlone) {
  // The target lies outside both the kit and the drive, so a copy written through the link would
  // change a file the user never offered.
  const stdfs::path outside = run.dir / "outside.txt";
  const struct {
    const char* name;
    std::string file;
    stdfs::path link_to;  // empty: a read-only file of the user's with the bytes below
    bool exists;
    std::string bytes;
  } cases[] = {
      {"a link to a file of the user's", "readme.txt", outside, true, "the user's own file"},
      {"a link to nowhere yet", "readme.txt", outside, false, ""},
      {"a link to the kit's own file", "fscode.txt", Kit("fscode.txt"), true, ""},
      // The kit's length, other bytes: only the failed copy tells the two apart.
      {"a read-only file of the user's", "readme.txt", {}, true, "Read ME!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun again;
    again.session.settings = run.session.settings;
    const stdfs::path stick = again.dir / "A";
    again.session.settings.drives[0] = stick;
    stdfs::create_directories(stick);
    // An earlier case may have left the target behind. It must be gone for the link to nowhere,
    // where a copy that followed the link would create it.
    stdfs::remove(outside);
    if (c.link_to.empty()) {
      WriteFile(stick / c.file, c.bytes);
      // All permissions are removed and only the owner's reading is given back, so the file is
      // read-only whatever mode it was created with.
      stdfs::permissions(stick / c.file, stdfs::perms::all, stdfs::perm_options::remove);
      stdfs::permissions(stick / c.file, stdfs::perms::owner_read, stdfs::perm_options::add);
    } else {
      if (c.exists && c.link_to == outside) WriteFile(outside, c.bytes);
      stdfs::create_symlink(c.link_to, stick / c.file);
    }
    // This stays empty where there is no target to read. For the link into the kit it holds the
    // kit file's bytes, which must survive as well.
    const std::string target_before = c.exists && !c.link_to.empty() ? ReadFile(c.link_to) : "";
    again.script.Answer("M");
    again.script.Answer("YES");
    again.script.Answer("A:");
    std::vector<std::vector<std::string>> shown;
    again.script.Then([&] { shown.push_back(Rows(15, 22)); });  // the verified copy
    again.script.Answer("c");
    again.script.Answer("y");
    // The files the first copy wrote are removed, but the user's file is left in place, so the
    // quick copy meets the same obstacle as the verified one.
    again.script.Then([&] {
      for (const auto& e : stdfs::directory_iterator(stick)) {
        if (e.path().filename() != c.file) stdfs::remove(e.path());
      }
    });
    again.script.Answer("");
    again.script.Then([&] { shown.push_back(Rows(15, 22)); });  // a quick copy
    again.script.Answer("c");
    again.script.Answer("n");
    again.script.Answer("X");
    EXPECT_EQ(again.Run(), -1);
    ASSERT_EQ(shown.size(), 2u);
    // Both kinds of copy must show the same eight rows: five times OK, then the failure. The OK
    // tells about the kit's file, not about what reached the disk.
    for (const std::vector<std::string>& copy : shown) {
      EXPECT_EQ(copy, (std::vector<std::string>{
                          Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"), Ok("fsmenu.exe"),
                          Ok("readme.txt"), kFailed[0], kFailed[1], kFailed[2]}));
    }
    if (!c.link_to.empty()) {
      // A link to nowhere must still lead nowhere afterwards: the copy may not bring its target
      // into being.
      EXPECT_EQ(stdfs::exists(c.link_to), c.exists);
      if (c.exists) {
        EXPECT_EQ(ReadFile(c.link_to), target_before);
        // Copies are made read-only at the end. If that step went through the link, the user's own
        // file would lose its write permission.
        EXPECT_FALSE(ReadOnly(c.link_to));
      }
    }
    std::map<std::string, std::string> expected;
    for (const ManifestRecord& r : Files()) {
      struct stat st {};
      ::stat((stick / r.name).c_str(), &st);
      // The inode is read from the disk just now, so it agrees by itself; what this comparison
      // tests is the kind of entry, the read-only mark and the bytes.
      const std::string file = "file " + std::to_string(st.st_ino) + " r ";
      if (r.name != c.file) {
        // One blocked file does not stop the rest: the other four must be whole copies of the
        // kit's files.
        expected[r.name] = file + ReadFile(Kit(r.name));
      } else if (c.link_to.empty()) {
        expected[r.name] = file + c.bytes;
      } else {
        expected[r.name] = "link to " + c.link_to.string();
      }
    }
    EXPECT_EQ(Snapshot(stick), expected);
  }
}

TEST_F(DemoDiskTest, AbortLeavesTheUsersReadOnlyFileOnAReusedDisk) {
  // The first file of the kit is blocked by a read-only file of the same name but with other
  // contents, and the third is missing, so the abort has one file to remove and one to keep.
  WriteFile(OnA("fscode.txt"), "the user's own fscode.txt");
  stdfs::permissions(OnA("fscode.txt"), stdfs::perms::all, stdfs::perm_options::remove);
  stdfs::permissions(OnA("fscode.txt"), stdfs::perms::owner_read, stdfs::perm_options::add);
  stdfs::remove(Kit("fsdemo.txt"));
  StartCopy();
  std::vector<std::string> shown;
  std::map<std::string, std::string> on_disk;
  run.script.Then([&] {
    shown = Rows(15, 19);
    on_disk = Snapshot(drive);
  });
  run.script.Answer("x");
  EXPECT_EQ(run.Run(), kDemoRunAborted);
  // fscode.txt is called OK although it could not be written. The clean-up therefore cannot go by
  // these lines; it has to know which files this copy really put on the disk.
  EXPECT_EQ(shown, (std::vector<std::string>{Ok("fscode.txt"), Ok("fsdemo.exe"),
                                             Bad("fsdemo.txt", kMissing),
                                             "  Errors encountered - run aborted", "Press X ? _"}));
  // fsdemo.exe, which this copy wrote, is gone again; the file it could not replace stays.
  ASSERT_EQ(on_disk.size(), 1u);
  // Only the end of the entry is compared, the attribute and the bytes, because the inode in front
  // differs from run to run.
  EXPECT_TRUE(on_disk["fscode.txt"].ends_with(" r the user's own fscode.txt"))
      << on_disk["fscode.txt"];
}

TEST_F(DemoDiskTest, TooSmallDiskIsCalledFailedWithNothingPartialOnIt) {
  // fsdemo.exe does not fit on the 1 MiB disk; the files before and after it do.
  std::string code(300000, ' ');
  // 2 << 20 is 2 MiB, twice the disk's size, while the 300000 bytes of fscode.txt fit easily. The
  // failure is thus tied to this one file.
  std::string program(2 << 20, '\0');
  // Changing patterns are used instead of one repeated byte, so a shifted or partly written block
  // would show in the comparison with the kit.
  for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<char>('a' + i % 26);
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7 % 251);
  // PutInKit also renews the manifest records, so both large files pass verification and the lack
  // of space is the only trouble left.
  PutInKit("fscode.txt", code);
  PutInKit("fsdemo.exe", program);
  SmallDisk disk(drive, 1 << 20);
  // A disk of limited size cannot be set up everywhere. Where it is not available the test is
  // skipped with the reason, since an ordinary folder would have room for everything.
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  StartCopy();
  std::vector<std::vector<std::string>> shown;
  std::vector<std::map<std::string, std::string>> on_disk;
  auto look = [&] {
    shown.push_back(Rows(15, 22));
    on_disk.push_back(Snapshot(drive));
  };
  run.script.Then(look);  // the verified copy
  run.script.Answer("c");
  run.script.Answer("y");
  // The disk is emptied before Enter, so that the quick copy starts with the same free space as
  // the first one and its files cannot be mistaken for the earlier ones.
  run.script.Then([&] {
    EXPECT_EQ(Row(24), "      Please put a new formatted disk in the drive and press enter? _");
    for (const auto& e : stdfs::directory_iterator(drive)) stdfs::remove(e.path());
  });
  run.script.Answer("");
  run.script.Then(look);  // a quick copy
  run.script.Answer("C");
  run.script.Answer("n");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  const std::vector<std::string> lines = {Ok("fscode.txt"), Ok("fsdemo.exe"), Ok("fsdemo.txt"),
                                          Ok("fsmenu.exe"), Ok("readme.txt"), kFailed[0],
                                          kFailed[1],       kFailed[2]};
  ASSERT_EQ(shown.size(), 2u);
  for (size_t copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy == 0 ? "verified copy" : "quick copy");
    EXPECT_EQ(shown[copy], lines);
    std::vector<std::string> names;
    // Each file found must be complete, so a cut-off fsdemo.exe would fail here, and the list of
    // names below makes sure that it is absent altogether and that the three files after it were
    // still copied.
    for (const auto& [name, file] : on_disk[copy]) {
      names.push_back(name);
      EXPECT_TRUE(file.ends_with(" r " + ReadFile(Kit(name)))) << name << " is whole, read-only";
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"fscode.txt", "fsdemo.txt", "fsmenu.exe", "readme.txt"}));
  }
}

TEST_F(DemoDiskTest, CopiesKeepTheKitFilesModificationTimes) {
  // Three years back, counted as 3 times 365 days, is far enough from now that a copy stamped with
  // the time of copying could not pass by chance.
  const auto when = stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 3);
  for (const ManifestRecord& r : Files()) stdfs::last_write_time(Kit(r.name), when);
  StartCopy();
  run.script.Answer("N");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  for (const ManifestRecord& r : Files()) {
    // The times must be equal to the last digit the file system keeps, not just close.
    EXPECT_EQ(stdfs::last_write_time(OnA(r.name)), when) << r.name;
  }
}

}  // namespace
}  // namespace fs::menu::testing
