// fsgame as a student uses it: one file, one command, a cache, the compiler's own
// messages, and --watch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "fsgame/fsgame_fixture.h"

namespace fs::fsgame::testing {
namespace {

// Drives the built fsgame program from outside and judges it by exit status, messages, screenshots
// and files in its cache. Single runs go through a shell, while the watch tests keep one fsgame in
// the background and wait for a picture, a log line or a process to show that a save was noticed.
// Game makes sources that differ in one word, so two pictures tell which version ran. The cache
// sits in the test's scratch folder; the watch tests put it in the environment before constructing
// Watching, whose child inherits it.
const std::string kFsgame = FS_BINARY_DIR "/tools/fsgame/fsgame";

// The word is pasted into a string literal as it is, so it must hold no quote or backslash. There
// is no main here, which leaves fsgame to supply one.
std::string Game(const std::string& word) {
  return "#include \"funsprite.h\"\n"
         "using namespace fs;\n"
         "void Game() {\n"
         "  Locate(1, 1);\n"
         "  Print(\"" +
         word +
         "\");\n"
         "  WaitKey();\n"
         "}\n";
}

// Tests the condition before the clock, so one that already holds succeeds even with a limit of
// zero.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class FsgameTest : public ::testing::Test {
 protected:
  // fsgame with a cache of this test's own.
  std::string Fsgame(const std::string& args) const {
    return "XDG_CACHE_HOME=" + Quote((dir / "cache").string()) + " " + Quote(kFsgame) + " " + args;
  }
  // The program fsgame built from the game file `name`.cpp.
  stdfs::path Program(const std::string& name) const {
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(dir / "cache/funsprite/games", error)) {
      // The dash belongs to the match: it keeps ball from finding a folder such as ballgame-1.
      if (entry.path().filename().string().rfind(name + "-", 0) == 0) return entry.path() / name;
    }
    return {};
  }
  // Joins the inode and the nanosecond part of the modification time, so that a program built
  // again can be told from one left alone. An empty path, as Program returns when it finds
  // nothing, gives "none".
  static std::string Identity(const stdfs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return "none";
    return std::to_string(info.st_ino) + "/" + std::to_string(info.st_mtim.tv_nsec);
  }
  // GoogleTest constructs the fixture anew for each test, so every test starts with an empty cache
  // and has to build first.
  TempDir dir;
};

// Plays the same keys into fsgame's build and the project's own build and compares the two
// pictures byte for byte.
TEST_F(FsgameTest, TheTemplateRunsAsTheTreeBuildsIt) {
  WriteFile(dir / "mygame.cpp", ReadFile(FS_SOURCE_DIR "/examples/template/mygame.cpp"));
  const std::string keys = "--keys '{wait 1}x{wait 0.5} {wait 0.3}{Left}{Left} {wait 2}'";
  const Outcome fsgame =
      RunIn(dir.path(), Fsgame("mygame.cpp --headless " + keys + " --shot a.png"));
  ASSERT_EQ(fsgame.status, 0) << fsgame.err;
  EXPECT_EQ(fsgame.out + fsgame.err, "");
  const Outcome tree = RunIn(dir.path(), Quote(FS_BINARY_DIR "/examples/template/mygame") +
                                             " --headless " + keys + " --shot b.png");
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));

  // The next build has the kit's header precompiled, and the game is the same.
  const auto precompiled = [&] {
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(dir / "cache/funsprite/pch", error)) {
      if (stdfs::exists(entry.path() / "funsprite.h.gch")) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitFor(precompiled, std::chrono::seconds(120)));
  // The added comment changes the source, so it has to be built again, but not what the game
  // draws.
  WriteFile(dir / "mygame.cpp", ReadFile(dir / "mygame.cpp") + "// edited\n");
  const Outcome again =
      RunIn(dir.path(), Fsgame("mygame.cpp --headless " + keys + " --shot c.png"));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFile(dir / "c.png"), ReadFile(dir / "b.png"));
}

TEST_F(FsgameTest, AFileWithoutMainRunsUnderItsOwnNameAndIsBuiltOnce) {
  WriteFile(dir / "ball.cpp", Game("ONE"));
  Outcome run = RunIn(dir.path(), Fsgame("ball.cpp --help"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Usage: ball [options]\n", 0), 0u) << run.out;
  const std::string built = Identity(Program("ball"));
  ASSERT_NE(built, "none");

  run = RunIn(dir.path(), Fsgame("ball.cpp --headless --shot one.png"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Identity(Program("ball")), built) << "nothing changed: not built again";

  WriteFile(dir / "ball.cpp", Game("TWO"));
  run = RunIn(dir.path(), Fsgame("ball.cpp --headless --shot two.png"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Identity(Program("ball")), built);
  EXPECT_NE(ReadFile(dir / "one.png"), ReadFile(dir / "two.png"));
}

TEST_F(FsgameTest, AGameWithItsOwnMainKeepsIt) {
  WriteFile(dir / "own.cpp", Game("OWN") +
                                 "int main(int argc, char** argv) {\n"
                                 "  return RunGame(argc, argv, \"shooter\", Game);\n"
                                 "}\n");
  const Outcome run = RunIn(dir.path(), Fsgame("own.cpp --help"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Usage: shooter [options]\n", 0), 0u) << run.out;
}

TEST_F(FsgameTest, ACompileErrorIsTheCompilersMessageAlone) {
  WriteFile(dir / "bad.cpp",
            "#include \"funsprite.h\"\n"
            "using namespace fs;\n"
            "void Game() {\n"
            "  int16_t hits = 0\n"
            "  Print(hits);\n"
            "}\n");
  const Outcome run = RunIn(dir.path(), Fsgame("bad.cpp --headless"));
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("bad.cpp: In function", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("bad.cpp:4:"), std::string::npos) << run.err;
  // The scratch folder's own name begins with fsgame-test, so this also fails if the message gives
  // the full path of the source.
  EXPECT_EQ(run.err.find("fsgame"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("\x1b["), std::string::npos) << "no colour into a file";
  EXPECT_TRUE(Program("bad").empty() || !stdfs::exists(Program("bad")));

  // In a terminal the compiler colours its message.
  int terminal = -1;
  // forkpty makes a terminal the child's input, output and errors, which is how the compiler comes
  // to see one.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c",
          ("cd " + Quote(dir.path().string()) + " && " + Fsgame("bad.cpp")).c_str(), nullptr);
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  // Linux reports the closing of the child's side as a read error, not as end of file, so either
  // ends the loop. The reading comes before waitpid because a child facing a full terminal buffer
  // would never finish.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(seen.find("\x1b["), std::string::npos) << seen;
  EXPECT_NE(seen.find("bad.cpp:4:"), std::string::npos) << seen;
}

TEST_F(FsgameTest, UsageFaults) {
  struct Case {
    const char* args;
    const char* message;
  };
  // No game file is written in this test, so the unknown option is reported although ball.cpp does
  // not exist either.
  const Case cases[] = {
      {"", "fsgame: which game?"},
      {"--frobnicate ball.cpp", "fsgame: unknown option --frobnicate"},
      {"missing.cpp", "fsgame: cannot read missing.cpp"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunIn(dir.path(), Fsgame(c.args));
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  }
}

// fsgame --watch in the background, its messages in a file.
class Watching {
 public:
  Watching(const stdfs::path& folder, const std::vector<std::string>& args) : log_(folder / "log") {
    std::vector<std::string> argv{kFsgame, "--watch"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of argv, so argv must not grow or change from here until
    // the spawn.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn(&pid_, kFsgame.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  // Covers a test left early by a failed ASSERT. After Stop the pid is -1, so the signal is not
  // sent a second time.
  ~Watching() {
    if (pid_ > 0) Stop();
  }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
  std::string Log() const { return ReadFile(log_); }
  // The game `name` fsgame runs now (not the compiler), 0 when none.
  pid_t Game(const std::string& name) const {
    std::stringstream children(
        ReadFile("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children"));
    for (pid_t child = 0; children >> child;) {
      // Linux keeps at most 15 characters of the name in comm, so a longer game name would not
      // match.
      if (ReadFile("/proc/" + std::to_string(child) + "/comm") == name + "\n") return child;
    }
    return 0;
  }
  // SIGTERM; fsgame's exit status.
  int Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A result of 143, which is 128 + SIGTERM, means fsgame handled the signal and exited by
    // itself; if the signal killed it outright, this gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  stdfs::path log_;
  pid_t pid_ = -1;
};

TEST_F(FsgameTest, WatchRunsTheGameAgainOnEachSave) {
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  WriteFile(dir / "w.cpp", Game("FIRST"));
  Watching watch(dir.path(), {"w.cpp", "--headless", "--shot", "shot.png"});
  const auto limit = std::chrono::seconds(60);
  ASSERT_TRUE(WaitFor([&] { return stdfs::exists(dir / "shot.png"); }, limit)) << watch.Log();
  const std::string first = ReadFile(dir / "shot.png");
  // With the old picture gone, the file's return shows that the game ran again.
  stdfs::remove(dir / "shot.png");

  WriteFile(dir / "w.cpp", Game("SECOND"));
  ASSERT_TRUE(WaitFor([&] { return stdfs::exists(dir / "shot.png"); }, limit)) << watch.Log();
  // The file can exist before it is completely written; the pause gives the game time to finish
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string second = ReadFile(dir / "shot.png");
  EXPECT_NE(first, second);
  stdfs::remove(dir / "shot.png");

  WriteFile(dir / "w.cpp", "#include \"funsprite.h\"\nvoid Game() { nonsense }\n");
  ASSERT_TRUE(WaitFor([&] { return watch.Log().find("w.cpp:2:") != std::string::npos; }, limit));
  // This is the same text as before the broken save, so the game must run again even though its
  // source matches an earlier build.
  WriteFile(dir / "w.cpp", Game("SECOND"));
  ASSERT_TRUE(WaitFor([&] { return stdfs::exists(dir / "shot.png"); }, limit)) << watch.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ReadFile(dir / "shot.png"), second) << "the mended game runs";
  EXPECT_EQ(watch.Stop(), 128 + SIGTERM);
  unsetenv("XDG_CACHE_HOME");
}

// A header beside the game, saved in place; the game, saved as careful editors do (a new
// file renamed onto it): each save runs the game again, in the current folder or below it.
TEST_F(FsgameTest, WatchSeesAHeaderBesideTheGameAndASaveByRename) {
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  const auto limit = std::chrono::seconds(60);
  const std::string game =
      "#include \"funsprite.h\"\n#include \"mine.h\"\nusing namespace fs;\n"
      "void Game() {\n  Locate(1, 1);\n  Print(kWord);\n  WaitKey();\n}\n";
  auto header = [](const std::string& word) {
    return "inline const char* kWord = \"" + word + "\";\n";
  };
  // With sub/w.cpp fsgame still runs in the scratch folder, so the picture lands there while the
  // source and its header are one level down.
  for (const std::string file : {"w.cpp", "sub/w.cpp"}) {
    SCOPED_TRACE(file);
    const stdfs::path source = dir / file;
    const stdfs::path shot = dir / "shot.png";
    stdfs::create_directories(source.parent_path());
    WriteFile(source, game);
    WriteFile(source.parent_path() / "mine.h", header("FIRST"));
    Watching watch(dir.path(), {file, "--headless", "--shot", "shot.png"});
    ASSERT_TRUE(WaitFor([&] { return stdfs::exists(shot); }, limit)) << watch.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string first = ReadFile(shot);
    stdfs::remove(shot);

    WriteFile(source.parent_path() / "mine.h", header("SECOND"));
    ASSERT_TRUE(WaitFor([&] { return stdfs::exists(shot); }, limit)) << watch.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string second = ReadFile(shot);
    EXPECT_NE(second, first);
    stdfs::remove(shot);

    // The comment makes the content differ while the picture stays the same. Renaming puts a new
    // inode under the name, so a watch tied to the old file alone would miss the save.
    WriteFile(source.string() + ".tmp", game + "// saved again\n");
    stdfs::rename(source.string() + ".tmp", source);
    ASSERT_TRUE(WaitFor([&] { return stdfs::exists(shot); }, limit)) << watch.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ReadFile(shot), second);
    stdfs::remove(shot);
    EXPECT_EQ(watch.Stop(), 128 + SIGTERM);
  }
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(FsgameTest, WatchKeepsTheLastGoodGameRunningInItsWindow) {
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  // SDL's dummy drivers let the game open its window without a display or sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WriteFile(dir / "w.cpp", Game("FIRST"));
  Watching watch(dir.path(), {"w.cpp"});
  const auto limit = std::chrono::seconds(60);
  ASSERT_TRUE(WaitFor([&] { return watch.Game("w") > 0; }, limit)) << watch.Log();
  const pid_t first = watch.Game("w");
  // Where the window keeps its place for the next start.
  const std::string place =
      "FUNSPRITE_WINDOW_FILE=" + (Program("w").parent_path() / "window").string();
  std::string environment = ReadFile("/proc/" + std::to_string(first) + "/environ");
  // Null bytes separate the entries in /proc. Turned into newlines they print readably, and the
  // newline searched for after place makes the whole value match, not just its beginning.
  std::replace(environment.begin(), environment.end(), '\0', '\n');
  EXPECT_NE(environment.find(place + "\n"), std::string::npos) << environment;

  WriteFile(dir / "w.cpp", "#include \"funsprite.h\"\nvoid Game() { nonsense }\n");
  ASSERT_TRUE(WaitFor([&] { return watch.Log().find("w.cpp:2:") != std::string::npos; }, limit));
  EXPECT_EQ(watch.Game("w"), first) << watch.Log();

  WriteFile(dir / "w.cpp", Game("SECOND"));
  // Zero is ruled out because there may be a moment with no game between the old one and the new.
  ASSERT_TRUE(WaitFor([&] { return watch.Game("w") > 0 && watch.Game("w") != first; }, limit))
      << watch.Log();
  // Signal 0 only asks whether the process exists. An ended child still counts until its parent
  // has waited for it, so -1 also shows that the old game was reaped.
  EXPECT_EQ(kill(first, 0), -1) << "the old game has ended";
  EXPECT_EQ(watch.Stop(), 128 + SIGTERM);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace fs::fsgame::testing
