// The program runner: options, exit statuses, and whole runs of small programs headless.
#include "platform/host/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/host/png_writer.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "tests/platform/gif_clip.h"

namespace fs::platform {
namespace {

namespace fsys = std::filesystem;

// Runs small programs through RunProgram inside the test process and checks the exit status, what
// goes to the two output streams, and the pictures, clips and text files the run leaves. Launch
// turns a list of options into argv, captures both streams round the run and hands back a Result.
// The programs are plain functions or lambdas that draw and read keys, while the key script in the
// options does the typing. Files go to a folder named after the running test, emptied on each
// call, so a test calls TestDir once and keeps the path.
fsys::path TestDir() {
  // The info is null outside a running test, so the folder can only be asked for from within one.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fsys::path dir = fsys::temp_directory_path() / "fs_program_test" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  // Files left by an earlier run must go, or a stale picture could pass for one that this run
  // failed to write.
  fsys::remove_all(dir);
  fsys::create_directories(dir);
  return dir;
}

struct Result {
  int status;
  std::string out;
  std::string err;
};

// The arguments come by value because the program's name is put in front of them and argv points
// into the copies.
Result Launch(std::vector<std::string> args, const std::function<void()>& main,
              const ProgramInfo& info = {"fstest", "A program for the tests.", {}}) {
  // The name becomes argv[0]. It has to go in before the pointers are taken, since inserting moves
  // the strings.
  args.insert(args.begin(), info.name);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not counted in argc: for {"--headless"} argc is 2 and argv holds 3
  // entries.
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = RunProgram(static_cast<int>(args.size()), argv.data(), info, main);
  // Fetching the text also ends the capture. Googletest allows one capture of a stream at a time,
  // so both must be fetched before the next Launch.
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

// Colours the cell of each typed digit: key d fills column d of row 0 in attribute d.
void PaintDigits() {
  SetMode(13);
  for (;;) {
    const std::string key = WaitKey();
    if (key == "q") return;
    // Other keys, such as the {Enter} in the script below, paint nothing and the loop waits on.
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      const int d = key[0] - '0';
      // Cells are 10 by 10 pixels with both corners included: digit 4 fills x 40 to 49 and y 0 to
      // 9.
      DrawLine(d * 10, 0, d * 10 + 9, 9, d, LineForm::kFilledBox);
    }
  }
}

TEST(ProgramTest, AHeadlessRunTypesTheScriptAndSavesTheLastScreen) {
  const fsys::path shot = TestDir() / "end.png";
  // The script has no q, so the run ends in WaitKey once the keys have run out, which counts as a
  // normal end with status 0.
  const Result r = Launch({"--headless", "--keys", "1{wait 0.5}4{Enter}9", "--shot", shot.string()},
                          PaintDigits);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto image = ReadPng(shot.string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  // Default colours: 1 (0,0,42), 4 (42,0,0), 9 (21,21,63); 42 -> 170, 21 -> 85.
  EXPECT_EQ(image->At(15, 5), 0x0000AAu);
  // The points lie inside or on the edge of the painted cells: y 9 is the last row of the cell of
  // 4, and (90, 0) the corner of the cell of 9.
  EXPECT_EQ(image->At(45, 9), 0xAA0000u);
  EXPECT_EQ(image->At(90, 0), 0x5555FFu);
  // Column 2 was never typed, and y 10 is one row below the cell of 1, so both points stay black.
  EXPECT_EQ(image->At(25, 5), 0u);
  EXPECT_EQ(image->At(15, 10), 0u);
}

TEST(ProgramTest, KeysComeFromAFileWithAt) {
  const fsys::path dir = TestDir();
  std::ofstream(dir / "keys.txt") << "3\n5\nq\n";
  std::string typed;
  const Result r = Launch({"--headless", "--keys", "@" + (dir / "keys.txt").string()}, [&] {
    for (;;) {
      const std::string key = WaitKey();
      if (key == "q") return;
      typed += key;
    }
  });
  EXPECT_EQ(r.status, 0) << r.err;
  // The line breaks of the file are not typed as keys, or they would stand between the digits
  // here.
  EXPECT_EQ(typed, "35");
}

// A file that cannot be opened gives an empty vector, so callers check for that before they
// compare two files.
std::vector<char> Bytes(const fsys::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Draws from the random sequence seeded by the timer, paced by the clock and the keys.
void RandomDots() {
  SetMode(13);
  // The seed is the time on the clock, so two runs draw the same dots only if their clocks agree
  // at this point.
  Seed(Timer());
  for (int i = 0; i < 2000; ++i) {
    SetPixel(static_cast<int>(Random() * 320), static_cast<int>(Random() * 200),
             static_cast<int>(Random() * 256));
    // A key marks the column of the frame that read it, so a key taken one frame later can change
    // the picture.
    if (!ReadKey().empty()) SetPixel(i % 320, 199, 15);
    PaceFrame(0);
  }
}

TEST(ProgramTest, TheSameScriptGivesTheSameRunPixelForPixel) {
  const fsys::path dir = TestDir();
  // The % stands for the number of the run, so that the runs write mid0.png and mid1.png. The
  // first % in the script is the one replaced, so the folder's path must not hold one.
  const std::string keys = "ab{wait 3.3}cd{wait 0.7}{shot " + (dir / "mid%.png").string() + "}xyz";
  std::vector<std::vector<char>> shots, mids;
  for (int run = 0; run < 2; ++run) {
    const fsys::path end = dir / ("end" + std::to_string(run) + ".png");
    std::string script = keys;
    script.replace(script.find('%'), 1, std::to_string(run));
    const Result r = Launch({"--headless", "--keys", script, "--shot", end.string()}, RandomDots);
    EXPECT_EQ(r.status, 0) << r.err;
    shots.push_back(Bytes(end));
    mids.push_back(Bytes(dir / ("mid" + std::to_string(run) + ".png")));
  }
  // Two missing files would compare equal, so the files must first be shown to hold something.
  ASSERT_FALSE(shots[0].empty());
  ASSERT_FALSE(mids[0].empty());
  EXPECT_EQ(shots[0], shots[1]);
  EXPECT_EQ(mids[0], mids[1]);
  // The picture from the middle must differ from the last one, which shows that the script's shot
  // was taken during the run and not at its end.
  EXPECT_NE(mids[0], shots[0]);
}

TEST(ProgramTest, ExitStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::function<void()> main;
    int status;
    const char* err;  // a part of what goes to stderr
  };
  // Status 0 is a run that ended normally, 1 an error during the run or an output file that cannot
  // be written, and 2 a bad option or key script. ProgramExit brings its own status.
  const Case cases[] = {
      {"main returns", {"--headless"}, [] {}, 0, ""},
      {"the script runs out",
       {"--headless", "--keys", "ab"},
       [] {
         // The loop has no way out of its own: it reads a and b, and the third wait ends the run
         // from inside WaitKey.
         for (;;) WaitKey();
       },
       0,
       ""},
      {"the program ends itself", {"--headless"}, [] { throw ProgramExit{3}; }, 3, ""},
      {"the program ends itself and says why",
       {"--headless"},
       [] {
         throw ProgramExit{4, "it was stuck"};
       },
       4,
       "fstest: it was stuck\n"},
      {"an error reaches the top",
       {"--headless"},
       [] { SetMode(7); },
       1,
       "fstest: Illegal function call (error 5)"},
      {"a library error",
       {"--headless"},
       [] { throw BasicError(71, "CALL CREATE sprite number 91", true); },
       1,
       "CALL CREATE sprite number 91 (error 71)"},
      {"an unknown option",
       {"--headless", "--frobnicate"},
       [] {},
       2,
       "unknown option --frobnicate"},
      {"a stray argument", {"--headless", "extra"}, [] {}, 2, "unknown option extra"},
      {"a missing value", {"--headless", "--keys"}, [] {}, 2, "--keys needs a value"},
      {"a bad script", {"--headless", "--keys", "{Bogus}"}, [] {}, 2, "unknown key {Bogus}"},
      {"an unclosed brace", {"--headless", "--keys", "ab{wait 1"}, [] {}, 2, "unclosed {"},
      {"a missing script file",
       {"--headless", "--keys", "@/nonexistent/keys"},
       [] {},
       2,
       "cannot read the key script /nonexistent/keys"},
      {"bad seconds", {"--headless", "--seconds", "soon"}, [] {}, 2, "--seconds needs a number"},
      {"zero seconds", {"--headless", "--seconds=0"}, [] {}, 2, "--seconds needs a number"},
      {"a flag with a value", {"--headless=yes"}, [] {}, 2, "--headless takes no value"},
      {"record with headless", {"--headless", "--record", "x.txt"}, [] {}, 2, "--record"},
      {"a shot that cannot be written",
       {"--headless", "--shot", "/nonexistent/a.png"},
       [] {},
       1,
       "cannot write the screenshot /nonexistent/a.png"},
      {"a wav that cannot be made",
       {"--headless", "--wav", "/nonexistent/a.wav"},
       [] {},
       1,
       "cannot create /nonexistent/a.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Launch(c.args, c.main);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The expected text may stand anywhere in the output, so a case need not spell out the whole
    // message.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST(ProgramTest, TheTimeLimitEndsARunThatNeverWaitsForAKey) {
  double last = 0;
  const Result r = Launch({"--headless", "--seconds", "4.5"}, [&] {
    for (;;) {
      last = Timer();
      Sleep(1);
    }
  });
  EXPECT_EQ(r.status, 0);
  // The clock starts at 36000 and is read after 0, 1, 2, 3 and 4 seconds. The limit of 4.5 falls
  // in the sleep that follows, so 36004 is the last time seen.
  EXPECT_DOUBLE_EQ(last, 36004.0);
}

TEST(ProgramTest, HelpListsEveryOptionAndTheProgramsOwn) {
  std::string seen;
  ProgramInfo info{"fsmenu", "The distribution utility.", {}};
  // An extra option has a name, a name for its value, a help text and a handler, whose result says
  // whether the value is accepted.
  info.extra.push_back(
      {"--lpt", "N=PATH", "print to PATH instead of LPTn", [&](const std::string& v) {
         seen = v;
         return v.find('=') != std::string::npos;
       }});
  info.extra.push_back({"--fast", "", "no pauses", [&](const std::string&) { return true; }});
  // Help must end the run with status 0 before main is called.
  const Result help = Launch(
      {"--help"}, [] { ADD_FAILURE() << "main ran"; }, info);
  EXPECT_EQ(help.status, 0);
  for (const char* part :
       {"Usage: fsmenu", "The distribution utility.", "--headless", "--keys SCRIPT",
        "--shot FILE.png", "--wav FILE.wav", "--gif FILE.gif", "--seconds S", "--record FILE",
        "--help", "--lpt N=PATH", "print to PATH instead of LPTn", "--fast",
        "Exit status:", "  3  the run ended while a library error's screen waited for C",
        "  4  headless: the program did not wait for 10 seconds"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
  }
  // The blanks make a name match only where it starts an entry: "  F10 " is not found in
  // "Shift+F10", which is therefore looked for by itself.
  for (const char* key : {"  F9 ", "  F10 ", "Shift+F10", "  F11 ", "  F12 ", "  Alt+Enter "}) {
    EXPECT_NE(help.out.find(key), std::string::npos) << key << "\n" << help.out;
  }
  // A program's own statuses come with the others, before the signals'.
  ProgramInfo disk{"fsmenu", "", {}};
  disk.statuses.push_back({5, "a kit file failed the check"});
  const std::string listed = Launch(
                                 {"--help"}, [] {}, disk)
                                 .out;
  const size_t own = listed.find("  5  a kit file failed the check");
  ASSERT_NE(own, std::string::npos) << listed;
  // The statuses 130 and 143 are 128 plus the signal numbers 2 and 15. Offsets in the help text
  // stand for the order of the lines.
  EXPECT_LT(own, listed.find("  130, 143"));
  bool ran = false;
  EXPECT_EQ(Launch(
                {"--headless", "--lpt", "1=out.txt", "--fast"}, [&] { ran = true; }, info)
                .status,
            0);
  EXPECT_TRUE(ran);
  // The handler stores the value before it judges it, so this check has to come before the refused
  // launch below, which overwrites it.
  EXPECT_EQ(seen, "1=out.txt");
  // This also covers the form with an equals sign: the handler gets "9", finds no = in it and
  // refuses it.
  const Result refused = Launch(
      {"--headless", "--lpt=9"}, [] {}, info);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("bad value for --lpt: 9"), std::string::npos) << refused.err;
  // The handler of --fast accepts whatever it gets, so the refusal comes from giving a value to an
  // option that takes none.
  EXPECT_EQ(Launch(
                {"--headless", "--fast=1"}, [] {}, info)
                .status,
            2);
}

TEST(ProgramTest, TheFinalShotIsTakenHoweverTheRunEnds) {
  const fsys::path shot = TestDir() / "error.png";
  const Result r = Launch({"--headless", "--shot", shot.string()}, [] {
    SetMode(13);
    SetPixel(3, 4, 15);
    RaiseRuntimeError(kDivisionByZero);
  });
  EXPECT_EQ(r.status, 1);
  const auto image = ReadPng(shot.string());
  ASSERT_TRUE(image);
  // The pixel drawn before the error is still in the picture, though the run ended with status 1.
  EXPECT_EQ(image->At(3, 4), 0xFFFFFFu);
}

// A red square a step every 50 ms for 2.5 s, then a wait for a key.
void Squares() {
  SetMode(13);
  for (int i = 0; i < 50; ++i) {
    // Square i covers x from 6i to 6i + 4, which leaves a gap of one column. The last, i = 49,
    // ends at x 298, inside the 320 columns.
    DrawLine(i * 6, 0, i * 6 + 4, 4, 4, LineForm::kFilledBox);
    Sleep(0.05);
  }
  WaitKey();
}

// How many squares a frame of the clip shows.
int SquaresShown(const testing::GifClip& clip, size_t frame) {
  // Tests the middle pixel of each square from the left and stops at the first that is missing, so
  // the result is the length of the unbroken row.
  int count = 0;
  while (count < 50 && clip.frames[frame].At(clip.width, count * 6 + 2, 2) == 0xAA0000u) ++count;
  return count;
}

TEST(ProgramTest, GifRecordsTheWholeRunAndAScriptItsStretch) {
  const fsys::path dir = TestDir();
  std::vector<std::vector<char>> bytes;
  for (int run = 0; run < 2; ++run) {
    const std::string whole = (dir / ("whole" + std::to_string(run) + ".gif")).string();
    const std::string part = (dir / ("part" + std::to_string(run) + ".gif")).string();
    // {gif PATH} starts a clip and {gif} without a path ends it, while --gif records the whole run
    // alongside.
    const Result r = Launch(
        {"--headless", "--gif", whole, "--keys", "{wait 0.5}{gif " + part + "}{wait 1}{gif}"},
        Squares);
    ASSERT_EQ(r.status, 0) << r.err;
    // The order is whole, part, whole, part, so entries 0 and 2 are the same clip from the two
    // runs, and so are 1 and 3.
    bytes.push_back(Bytes(whole));
    bytes.push_back(Bytes(part));
  }
  ASSERT_FALSE(bytes[1].empty());
  EXPECT_EQ(bytes[0], bytes[2]) << "the same script gives the same clips";
  EXPECT_EQ(bytes[1], bytes[3]);

  const auto whole = testing::ReadGif((dir / "whole0.gif").string());
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::vector<int>({whole->width, whole->height}), std::vector<int>({320, 200}));
  ASSERT_EQ(whole->frames.size(), 50u);  // a square more each 5/100 s
  // Delays are in hundredths of a second, so a sleep of 0.05 s gives 5.
  for (const testing::GifClip::Shown& frame : whole->frames) EXPECT_EQ(frame.delay, 5);
  // The first square is drawn before any time passes, so the clip does not open with a blank
  // frame.
  EXPECT_EQ(SquaresShown(*whole, 0), 1);
  EXPECT_EQ(SquaresShown(*whole, 49), 50);

  // From the screen at 0.5 s (with what the program drew then) to the one at 1.5 s.
  const auto part = testing::ReadGif((dir / "part0.gif").string());
  ASSERT_TRUE(part);
  EXPECT_EQ(part->TotalDelay(), 100);
  // Ten sleeps make 0.5 s, and the square i = 10 drawn at that moment is included: 11 squares. At
  // the other end the square due at 1.5 s, i = 30, is left out, so the last frame shows i = 0 to
  // 29.
  EXPECT_EQ(SquaresShown(*part, 0), 11);
  EXPECT_EQ(SquaresShown(*part, part->frames.size() - 1), 30);
}

TEST(ProgramTest, AClipThatCannotBeMadeFailsTheRun) {
  // This folder is never created, so no file can be opened in it.
  const fsys::path dir = TestDir() / "no such folder";
  const Result option = Launch({"--headless", "--gif", (dir / "a.gif").string()}, Squares);
  EXPECT_EQ(option.status, 1);
  EXPECT_NE(option.err.find("cannot create " + (dir / "a.gif").string()), std::string::npos)
      << option.err;
  // Here the run is already a second old when the clip fails. The status is the same as for the
  // option, but the message differs.
  const Result item =
      Launch({"--headless", "--keys", "{wait 1}{gif " + (dir / "b.gif").string() + "}"}, Squares);
  EXPECT_EQ(item.status, 1);
  EXPECT_NE(item.err.find("cannot create the clip " + (dir / "b.gif").string()), std::string::npos)
      << item.err;
}

// A menu: "Press 1 or 2" on row 2; 1 shows a score on row 5 (indented), 2 "Bye" and returns.
void Menu() {
  SetMode(12);
  Locate(2, 1);
  Print("Press 1 or 2", true);
  for (;;) {
    const std::string key = WaitKey();
    if (key == "1") {
      Locate(5, 4);
      // With false the cursor stays on the row, so the number follows. It is printed with a blank
      // in front, which gives "Score: 10".
      Print("Score:", false);
      Print(10, true);
    } else if (key == "2") {
      Locate(7, 1);
      Print("Bye", true);
      return;
    }
  }
}

TEST(ExpectTest, ExpectationsAndTextsOfAScript) {
  const fsys::path dir = TestDir();
  struct Case {
    const char* keys;
    int status;
    const char* err;  // all of standard error
  };
  // The character in a message is the place of the item's brace in the script, counted from 1: in
  // "2{wait 1}1{expect Score}" the keys and the wait take up 10, so it is 11. The rows listed stop
  // at the last one with text.
  const Case cases[] = {
      // Judged once the program has read the keys before it and waits again.
      {"{expect Press 1}1{expect Score: 10}{expect row 5 Score}2{expect Bye}", 0, ""},
      // Still to come when the script runs out: judged on the last screen.
      {"1", 0, ""},
      {"1{expect row 4 Score}", 5,
       "fstest: key script, character 2: {expect row 4 Score} failed: text row 4 does not show "
       "it\nthe screen's text rows:\n  1 |\n  2 |Press 1 or 2\n  3 |\n  4 |\n  5 |   Score: 10\n"},
      {"{expect Score}1", 5,
       "fstest: key script, character 1: {expect Score} failed: the screen does not show it\n"
       "the screen's text rows:\n  1 |\n  2 |Press 1 or 2\n"},
      // The program returned before the script typed 1.
      {"2{wait 1}1{expect Score}", 5,
       "fstest: key script, character 11: {expect Score} was not reached: the run ended before "
       "the keys before it were typed\nthe screen's text rows:\n  1 |\n  2 |Press 1 or 2\n  3 "
       "|\n  4 |\n  5 |\n  6 |\n  7 |Bye\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const Result r = Launch({"--headless", "--keys", c.keys}, Menu);
    EXPECT_EQ(r.status, c.status);
    // The whole of standard error is compared, so a run that succeeds must print nothing there.
    EXPECT_EQ(r.err, c.err);
  }

  const fsys::path during = dir / "during.txt";
  const fsys::path end = dir / "end.txt";
  // After the 1 the script types nothing more, so the text saved by the script and the one saved
  // at the end show the same screen.
  const Result r = Launch(
      {"--headless", "--keys", "1{text " + during.string() + "}", "--text", end.string()}, Menu);
  EXPECT_EQ(r.status, 0) << r.err;
  // A text file holds every row of the screen, blank ones too: 5 line ends up to the score and 25
  // after it make the 30 rows of mode 12. Column 4 gives the three blanks before the score.
  const std::string expected = "\nPress 1 or 2\n\n\n   Score: 10\n" + std::string(25, '\n');
  // Binary mode keeps the line ends as they were written, so the comparison is byte for byte.
  auto read = [](const fsys::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(during), expected);
  EXPECT_EQ(read(end), expected);
  EXPECT_EQ(Launch({"--headless", "--text", "/nonexistent/t.txt"}, Menu).status, 1);
}

}  // namespace
}  // namespace fs::platform
