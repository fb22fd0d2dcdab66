// fsmenu on the headless backend with a key script that types ahead, as --keys does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

int RunScript(std::string_view keys, Session& session) {
  platform::RunOptions options;
  options.script = platform::ParseKeyScript(keys);
  platform::HeadlessBackend backend(options);
  platform::Machine machine(backend);
  try {
    RunFsMenu(session);
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return -1;
}

TEST(HeadlessRun, ScriptedOrderIsPrintedOnceTheFormKeysAreWatched) {
  TempDir dir;
  Session session;
  session.settings.ports[0] = dir / "LPT1.TXT";
  session.settings.today = [] { return Date{2001, 12, 31}; };
  // Everything up to the title is typed ahead; F1 waits until the form screen is up.
  EXPECT_EQ(RunScript("R{Enter} n{Enter}n{Enter}2{Enter}1{Enter} Dr{Enter}{wait 1}{F1}Jo{Enter}"
                      "X{Enter}",
                      session),
            -1);
  const std::string printed = ReadFile(dir / "LPT1.TXT");
  EXPECT_NE(printed.find("\r\n     12-31-2001                FunSprite Registration Form \r\n"),
            std::string::npos);
  EXPECT_NE(printed.find("    Name        :    Dr  \r\n"), std::string::npos);
  EXPECT_NE(printed.find("                     TOTAL  :    78.90\r\n"), std::string::npos);
  EXPECT_EQ(session.order.first_name, "") << "the line ended after F1 is dropped";
}

// An order as a script: each answer and Enter, then F1 and Enter on the next line, then X
// at the menu. Typed ahead, the keys pile up behind the full buffer.
std::string OrderScript(const std::vector<std::string>& answers,
                        const std::string& after_each_key) {
  std::string script;
  auto type = [&](const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const size_t end = keys[i] == '{' ? keys.find('}', i) : i;
      script += keys.substr(i, end - i + 1) + after_each_key;
      i = end;
    }
  };
  for (const std::string& answer : answers) type(answer + "{Enter}");
  type("{F1}{Enter}X{Enter}");
  return script;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

struct TypedOrderCase {
  const char* name;
  std::vector<std::string> answers;  // the menu's R, the two screens, the questions, the form
  std::vector<std::string> printed;  // lines the form must show
};

class TypedAheadOrder : public ::testing::TestWithParam<TypedOrderCase> {};

TEST_P(TypedAheadOrder, PrintsAsTheSameFormTypedSlowly) {
  const TypedOrderCase& c = GetParam();
  std::vector<std::string> printed[2];
  for (int slowly : {0, 1}) {
    TempDir dir;
    Session session;
    session.settings.ports[0] = dir / "LPT1.TXT";
    session.settings.today = [] { return Date{2001, 12, 31}; };
    EXPECT_EQ(RunScript(OrderScript(c.answers, slowly ? "{wait 0.2}" : ""), session), -1);
    ASSERT_TRUE(stdfs::exists(dir / "LPT1.TXT")) << (slowly ? "slowly" : "typed ahead");
    printed[slowly] = Lines(ReadFile(dir / "LPT1.TXT"));
  }
  ASSERT_EQ(printed[0].size(), printed[1].size());
  for (size_t i = 0; i < printed[0].size(); ++i) {
    EXPECT_EQ(printed[0][i], printed[1][i]) << "line " << i + 1;
  }
  for (const std::string& line : c.printed) {
    EXPECT_NE(std::find(printed[1].begin(), printed[1].end(), line), printed[1].end()) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TypedAheadOrder,
    ::testing::Values(
        // F1 comes within a buffer's length of the form: it must not reach the screens before.
        TypedOrderCase{
            "short", {"R", " y", "1", "1", " Mr"}, {"              Name        :    Mr  "}},
        // The last answers before F1 wait for room in the buffer as F1 comes up.
        TypedOrderCase{
            "every_field_and_visa",
            {"R",        " n",
             "n",        "2",
             "1",        " Dr",
             "Jo",       "Smiht{Backspace}{Backspace}th",
             "Acme Ltd", "1 Main St",
             "Suite 2",  "Toronto",
             "ON",       "M5V 1A1",
             "Canada",   "(416)-555-0199",
             "School",   "Network",
             "Star",     "Visa",
             "Jo Smith", "4500 1234 5678 9010",
             "12/99"},
            {"              Name        :    Dr Jo Smith", "              Paper/Netwk :    Star",
             "     Pay Registration by  :    VISA", "      - Expiry Date(MM/YY):    12/99"}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The kit in dir/kit and drive B: the empty folder dir/stick. The manifest gives each file its
// own length, or `length` where one is given.
void KitAndStick(const TempDir& dir, Session& session, std::optional<int64_t> length = {}) {
  session.settings.kit = dir / "kit";
  session.settings.drives[1] = dir / "stick";
  stdfs::create_directories(session.settings.kit);
  stdfs::create_directories(dir / "stick");
  session.settings.manifest.clear();
  for (std::string_view name : kKitFiles) {
    const std::string contents = "contents of " + std::string(name);
    WriteFile(session.settings.kit / name, contents);
    session.settings.manifest.push_back(
        {std::string(name), length.value_or(static_cast<int64_t>(contents.size())), 0});
  }
}

TEST(HeadlessRun, ScriptedDemoDiskOnAFolderDrive) {
  TempDir dir;
  Session session;
  KitAndStick(dir, session);
  EXPECT_EQ(RunScript("M{Enter}yes{Enter}b:{Enter}n{Enter}x{Enter}", session), -1);
  for (std::string_view name : kKitFiles) {
    EXPECT_EQ(ReadFile(dir / "stick" / name), "contents of " + std::string(name));
    EXPECT_TRUE(ReadOnly(dir / "stick" / name));
  }
}

// A script that ends at the abort's "Press X" has still met a failed check.
TEST(HeadlessRun, DemoDiskAbortedFailsEvenWithoutTheX) {
  TempDir dir;
  Session session;
  KitAndStick(dir, session, 99);
  EXPECT_EQ(RunScript("M{Enter}yes{Enter}b:{Enter}", session), kDemoRunAborted);
  EXPECT_EQ(RunScript("M{Enter}yes{Enter}b:{Enter}x{Enter}", session), kDemoRunAborted);
  EXPECT_TRUE(stdfs::is_empty(dir / "stick"));
}

}  // namespace
}  // namespace fs::menu::testing
