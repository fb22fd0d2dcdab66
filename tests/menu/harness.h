// Drives fsmenu as a user would: a backend that hands over keys one at a time, only while
// the program waits for one, and runs the test's checks at chosen points of the script; and
// a reader that turns the screen back into text by matching cells against the font.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "menu/fsmenu.h"
#include "platform/backend.h"
#include "platform/machine.h"

namespace fs::menu::testing {

inline constexpr uint16_t kF1 = platform::KeySink::kExtended + 59;
inline constexpr uint16_t kF3 = platform::KeySink::kExtended + 61;

class ScriptBackend : public platform::Backend {
 public:
  // Keys the user types, in order.
  void Keys(std::string_view text);
  void Key(uint16_t code);
  // An answer and Enter.
  void Answer(std::string_view text);
  // Runs when the program next waits for a key after every key before it was taken.
  void Then(std::function<void()> check);

  bool ran_out() const { return ran_out_; }

  int64_t NowMicros() override { return clock_; }
  double StartSecondsSinceMidnight() override { return 36000.0; }
  void Present(const platform::Frame&) override {}
  bool WantsPresent() override { return false; }
  void Poll(platform::KeySink&) override {}
  void WaitUntil(int64_t until, bool wake_on_key, platform::KeySink& keys) override;
  int SampleRate() override { return 0; }
  int64_t AudioLeadMicros() override { return 0; }
  void QueueAudio(const int16_t*, size_t) override {}

 private:
  std::deque<std::variant<uint16_t, std::function<void()>>> script_;
  int64_t clock_ = 0;
  bool ran_out_ = false;
};

// The text of one screen row (1..30) of the 80 x 30 text screen, trailing blanks removed.
// A cell that matches no glyph reads as '?'; the input cursor reads as '_'.
std::string Row(int row);
// Columns col .. col + width - 1 of a row, as they are (blanks kept).
std::string Cells(int row, int col, int width);
// Every row joined with line breaks (for failure messages).
std::string ScreenDump();

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A folder on a disk that holds only `bytes` (a multiple of 4096): a small tmpfs mounted on
// it where this process may mount one, otherwise a limit of `bytes` on the length of every
// file this process writes, with SIGXFSZ ignored so that a write past it fails as on a full
// disk. On the tmpfs the files share the room, under the limit each has it to itself: a test
// arranges its files so that the same write fails either way. Undone with the object.
class SmallDisk {
 public:
  SmallDisk(std::filesystem::path folder, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Empty when the disk is in place; otherwise why not (the test then skips).
  const std::string& unavailable() const { return unavailable_; }
  // Gives the disk room for `bytes`, as a user who makes space.
  void Grow(size_t bytes);

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool limited_ = false;
  unsigned long long old_limit_ = 0;
  void (*old_handler_)(int) = nullptr;
  std::string unavailable_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);
bool ReadOnly(const std::filesystem::path& file);

// One run of fsmenu on the script backend, with the kit, ports and drives in a temporary
// folder and a fixed date.
class MenuRun {
 public:
  MenuRun();
  ScriptBackend script;
  platform::Machine machine{script};
  TempDir dir;
  Session session;

  // Runs the program until it ends or the script runs out. The exit status when the program
  // ended itself with ProgramExit, -1 when it returned, -2 when the script ran out.
  int Run();
};

}  // namespace fs::menu::testing
