// fsmenu on the headless backend with a key script that types ahead, as --keys does.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

int RunScript(std::string_view keys, Session& session) {
  platform::HeadlessOptions options;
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

TEST(HeadlessRun, ScriptedDemoDiskOnAFolderDrive) {
  TempDir dir;
  Session session;
  session.settings.kit = dir / "kit";
  session.settings.drives[1] = dir / "stick";
  stdfs::create_directories(session.settings.kit);
  stdfs::create_directories(dir / "stick");
  session.settings.manifest.clear();
  for (std::string_view name : kKitFiles) {
    const std::string contents = "contents of " + std::string(name);
    WriteFile(session.settings.kit / name, contents);
    session.settings.manifest.push_back(
        {std::string(name), static_cast<int64_t>(contents.size()), 0});
  }
  EXPECT_EQ(RunScript("M{Enter}yes{Enter}b:{Enter}n{Enter}x{Enter}", session), -1);
  for (std::string_view name : kKitFiles) {
    EXPECT_EQ(ReadFile(dir / "stick" / name), "contents of " + std::string(name));
    EXPECT_TRUE(ReadOnly(dir / "stick" / name));
  }
}

}  // namespace
}  // namespace fs::menu::testing
