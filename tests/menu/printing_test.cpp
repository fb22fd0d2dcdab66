// The printed order form: its lines, its port, and a printer that is not ready.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

// Scripts whole orders through the menu and checks what reaches the chosen port, byte for byte or
// split into lines. FullOrder queues the answers of one order, Then steps queued behind it look at
// the screen or change the port's state between two keys, and Run plays it all, so the whole
// script must be queued before Run. A refused line shows as the message in row 2 and holds
// printing until a key. The last test leaves the menu out and writes to a pipe port directly.
std::vector<std::string> Lines(const std::string& text, std::string_view eol) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(eol, start)) != std::string::npos; start = end + eol.size()) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop start stands just past the last break, so text left over without one is missing
  // from the result and is reported here: "a\r\nb" ends with start 3 and size 4.
  EXPECT_EQ(start, text.size()) << "the text ends with a line break";
  return lines;
}

// One full order for one copy by an Ontario resident paying by VISA, printed with F1.
void FullOrder(ScriptBackend& s, std::string_view port) {
  s.Answer("R");
  s.Keys(" ");
  s.Answer("Y");
  s.Answer("1");
  s.Answer(port);
  s.Keys(" ");
  for (const char* answer :
       {"Ms", "Ada K.", "Lovelace", "", "1 Test Street", "Apt 2", "Springfield", "Ontario",
        "X0X 0X0", "Canada", "(555)-555-0123", "School", "Demo", "Example Gazette", "Visa",
        "Ada Lovelace", "4000 0000 0000 0002", "12/99"}) {
    s.Answer(answer);
  }
  s.Key(kF1);
  s.Answer("");
}

TEST(OrderPrinting, FullOrderMatchesTheExpectedForm) {
  MenuRun run;
  FullOrder(run.script, "2");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_FALSE(stdfs::exists(run.dir / "LPT1.TXT"));
  // The port gets CR LF while the expected form is stored with LF, so each text is split by its
  // own line break and only the contents are compared.
  const std::vector<std::string> printed = Lines(ReadFile(run.dir / "LPT2.TXT"), "\r\n");
  const std::vector<std::string> expected =
      Lines(ReadFile(stdfs::path(FS_SOURCE_DIR) / "tests/menu/data/order_form.txt"), "\n");
  // These two stop the test on a wrong count, because the loop below indexes printed by the size
  // of expected.
  ASSERT_EQ(printed.size(), 58u);
  ASSERT_EQ(printed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i;
}

TEST(OrderPrinting, ANewPrintoutIsAddedAfterTheLastOne) {
  MenuRun run;
  FullOrder(run.script, "1");
  FullOrder(run.script, "1");
  run.script.Answer("X");
  run.Run();
  // A port file that was overwritten instead of extended would hold 58 lines here, not 116.
  EXPECT_EQ(Lines(ReadFile(run.dir / "LPT1.TXT"), "\r\n").size(), 2 * 58u);
}

TEST(OrderPrinting, PortThatRefusesTheReadinessLineIsTriedAgainAfterAKey) {
  MenuRun run;
  const stdfs::path offline = run.dir / "offline";
  // The folder offline does not exist yet, so the port file cannot be created in it. Port 1 is
  // index 0.
  run.session.settings.ports[0] = offline / "printer";
  ScriptBackend& s = run.script;
  FullOrder(s, "1");
  s.Then([] { EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try"); });
  s.Keys(" ");  // still off line: asked again
  s.Then([&] {
    EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try");
    // Once the folder exists the next key's attempt can create the file, so this must come before
    // that key is played.
    stdfs::create_directories(offline);
  });
  s.Keys(" ");
  s.Then([&] {
    EXPECT_EQ(Row(20), "         X = eXit") << "back at the menu once printed";
    const std::vector<std::string> lines = Lines(ReadFile(offline / "printer"), "\r\n");
    // Exactly one form's worth of lines shows that the two failed attempts neither left a line
    // behind nor lost one.
    ASSERT_EQ(lines.size(), 58u);
    EXPECT_EQ(lines[0], "") << "the readiness line comes first";
    EXPECT_EQ(lines[3], "     03-07-1994                FunSprite Registration Form ");
  });
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
}

// A printer that refuses chosen write attempts (counted from 1, the readiness line first).
class FussyPort : public PrinterPort {
 public:
  // The list of taken lines is only referenced, so it must outlive the port. The test reads it
  // after the menu has opened and used the port.
  FussyPort(std::vector<std::string>& taken, std::vector<int> refused)
      : taken_(taken), refused_(std::move(refused)) {}
  bool WriteLine(std::string_view line) override {
    // Counted before the check, so the first call is attempt 1 and refused attempts use up a
    // number too.
    ++attempts_;
    if (std::find(refused_.begin(), refused_.end(), attempts_) != refused_.end()) return false;
    taken_.emplace_back(line);
    return true;
  }

 private:
  std::vector<std::string>& taken_;
  std::vector<int> refused_;
  int attempts_ = 0;
};

TEST(OrderPrinting, RefusedLaterLineIsSkippedAfterTheMessageAndAKey) {
  MenuRun run;
  std::vector<std::string> taken;
  int opened = 0;
  run.session.settings.open_port = [&](int port) -> std::unique_ptr<PrinterPort> {
    EXPECT_EQ(port, 4);
    ++opened;
    return std::make_unique<FussyPort>(taken, std::vector<int>{4});  // the date line
  };
  ScriptBackend& s = run.script;
  FullOrder(s, "4");
  s.Then([&] {
    EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try");
    EXPECT_EQ(taken.size(), 3u) << "printing waits for the key";
  });
  s.Keys(" ");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  // One opening for the whole printout: the port that refused a line goes on to receive the rest.
  EXPECT_EQ(opened, 1);
  // 58 lines less the refused one. The three empty lines keep indexes 0 to 2, and the line after
  // the date moves up to index 3.
  ASSERT_EQ(taken.size(), 57u);
  EXPECT_EQ(taken[2], "");
  EXPECT_EQ(taken[3], "") << "the date line is not printed again; the next line follows";
  EXPECT_EQ(taken[4], std::string(14, ' ') + "Name        :    Ms Ada K. Lovelace");
}

// The printout of FullOrder, as the printer receives it.
std::string ExpectedPrintout() {
  std::string form = ReadFile(stdfs::path(FS_SOURCE_DIR) / "tests/menu/data/order_form.txt");
  std::string printed;
  // Each LF becomes CR LF and other characters pass unchanged, which allows comparing bytes rather
  // than lines.
  for (char c : form) printed += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return printed;
}

TEST(OrderPrinting, LineThatDoesNotFitOnTheDiskIsNotPrintedAtAll) {
  MenuRun run;
  const stdfs::path paper = run.dir / "paper";
  const size_t room = 64 << 10;
  SmallDisk disk(paper, room);
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  const std::string form = ExpectedPrintout();
  const size_t date_line = form.find("     03-07-1994");
  // The 2 steps over CR LF, so after_date is where the line following the date begins.
  const size_t after_date = form.find("\r\n", date_line) + 2;
  // Three empty lines of CR LF take 3 * 2 = 6 bytes, so the date line starts at offset 6.
  ASSERT_EQ(date_line, 6u) << "three empty lines before it";
  // Earlier printouts fill the disk but for three empty lines and half the date line.
  const std::string earlier(room - date_line - (after_date - date_line) / 2, '=');
  run.session.settings.ports[0] = paper / "LPT1.TXT";
  // With n bytes in the date line, break included, this leaves 6 + n/2 bytes free: the three empty
  // lines fit and the date line runs out of room halfway.
  WriteFile(paper / "LPT1.TXT", earlier);
  ScriptBackend& s = run.script;
  FullOrder(s, "1");
  s.Then([&] {
    EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try");
    const std::string printed = ReadFile(paper / "LPT1.TXT");
    // A failed ASSERT in here leaves only this lambda, not the test, and the disk would then not
    // grow.
    ASSERT_TRUE(printed.starts_with(earlier));
    EXPECT_EQ(printed.substr(earlier.size()), "\r\n\r\n\r\n")
        << "nothing of the refused line is left";
    disk.Grow(room * 2);
  });
  s.Keys(" ");
  FullOrder(s, "1");  // the next printout starts on a line of its own
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  const std::string printed = ReadFile(paper / "LPT1.TXT");
  ASSERT_TRUE(printed.starts_with(earlier));
  // The first printout lacks just its date line, and the second follows complete, with no remnant
  // of the refused line between them.
  EXPECT_EQ(printed.substr(earlier.size()),
            form.substr(0, date_line) + form.substr(after_date) + form);
}

TEST(OrderPrinting, PipeWithoutAReaderIsAPrinterNotReady) {
  MenuRun run;
  const stdfs::path pipe = run.dir / "printer";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  run.session.settings.ports[0] = pipe;
  int reader = -1;
  ScriptBackend& s = run.script;
  FullOrder(s, "1");
  s.Then([&] {
    EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try");
    // Without O_NONBLOCK this open would wait for a writer, and the script that has to go on to
    // bring one would hang.
    reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // the printer is switched on
    ASSERT_GE(reader, 0);
  });
  s.Keys(" ");
  s.Then([] { EXPECT_EQ(Row(20), "         X = eXit") << "back at the menu once printed"; });
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  std::string printed;
  char block[4096];
  // The printout waits in the pipe until Run is over. Reading ends at 0 when no writer is left, or
  // at -1 when the non-blocking pipe is empty.
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;)
    printed.append(block, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_EQ(printed, ExpectedPrintout());
}

TEST(OrderPrinting, PipeWhoseReaderLeavesIsAPrinterNotReady) {
  const TempDir dir;
  const stdfs::path pipe = dir / "printer";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto port = OpenFilePort(pipe);
  ASSERT_TRUE(port->WriteLine("first"));
  char block[64];
  // "first" and its CR LF make 7 bytes. Taking them out here means the last read can see only
  // "third", also 7 bytes.
  EXPECT_EQ(::read(reader, block, sizeof block), 7);
  ::close(reader);  // the printer is switched off mid-printout
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process, so
  // reaching the next line is part of the check.
  EXPECT_FALSE(port->WriteLine("second")) << "a broken pipe is a failed line, not the end";
  reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // and on again
  ASSERT_GE(reader, 0);
  // The same port object works again as soon as a reader is back; it is not opened anew by the
  // test.
  EXPECT_TRUE(port->WriteLine("third"));
  EXPECT_EQ(::read(reader, block, sizeof block), 7);
  ::close(reader);
}

}  // namespace
}  // namespace fs::menu::testing
