// The printed order form: its lines, its port, and a printer that is not ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

std::vector<std::string> Lines(const std::string& text, std::string_view eol) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(eol, start)) != std::string::npos; start = end + eol.size()) {
    lines.push_back(text.substr(start, end - start));
  }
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
  const std::vector<std::string> printed = Lines(ReadFile(run.dir / "LPT2.TXT"), "\r\n");
  const std::vector<std::string> expected =
      Lines(ReadFile(stdfs::path(FS_SOURCE_DIR) / "tests/menu/data/order_form.txt"), "\n");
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
  EXPECT_EQ(Lines(ReadFile(run.dir / "LPT1.TXT"), "\r\n").size(), 2 * 58u);
}

TEST(OrderPrinting, PortThatRefusesTheReadinessLineIsTriedAgainAfterAKey) {
  MenuRun run;
  const stdfs::path offline = run.dir / "offline";
  run.session.settings.ports[0] = offline / "printer";
  ScriptBackend& s = run.script;
  FullOrder(s, "1");
  s.Then([] { EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try"); });
  s.Keys(" ");  // still off line: asked again
  s.Then([&] {
    EXPECT_EQ(Row(2), "  Printer not ready. Press any key to re-try");
    stdfs::create_directories(offline);
  });
  s.Keys(" ");
  s.Then([&] {
    EXPECT_EQ(Row(20), "         X = eXit") << "back at the menu once printed";
    const std::vector<std::string> lines = Lines(ReadFile(offline / "printer"), "\r\n");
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
  FussyPort(std::vector<std::string>& taken, std::vector<int> refused)
      : taken_(taken), refused_(std::move(refused)) {}
  bool WriteLine(std::string_view line) override {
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
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(taken.size(), 57u);
  EXPECT_EQ(taken[2], "");
  EXPECT_EQ(taken[3], "") << "the date line is not printed again; the next line follows";
  EXPECT_EQ(taken[4], std::string(14, ' ') + "Name        :    Ms Ada K. Lovelace");
}

}  // namespace
}  // namespace fs::menu::testing
