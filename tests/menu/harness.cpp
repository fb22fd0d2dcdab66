/*
 * Plays a scripted user against the menu program and gives tests the means to inspect the result.
 * Tests queue keys and checks on the backend, and the program's own waits pull them off in order,
 * so a check sees the screen as it stands when the program is idle. Screen readers work from the
 * pixels of the current machine's frame, which means a machine must exist when they are called.
 * The rest sets up temporary folders, a disk with little room and the session that the program
 * runs on.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "platform/errors.h"
#include "platform/font.h"

namespace fs::menu::testing {

namespace stdfs = std::filesystem;

void ScriptBackend::Keys(std::string_view text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
}
void ScriptBackend::Key(uint16_t code) { script_.emplace_back(code); }
void ScriptBackend::Answer(std::string_view text) {
  Keys(text);
  Key(13);
}
void ScriptBackend::Then(std::function<void()> check) { script_.emplace_back(std::move(check)); }

// Hands over at most one key per call, and none while one is still pending, so queued checks run
// only after the program has taken every earlier key. A wait that keys cannot end just moves the
// clock.
void ScriptBackend::WaitUntil(int64_t until, bool wake_on_key, platform::KeySink& keys) {
  if (wake_on_key && !keys.HasKey()) {
    while (!script_.empty() && std::holds_alternative<std::function<void()>>(script_.front())) {
      // Moved out and popped before it runs, so a check may itself append to the script.
      const auto check = std::get<std::function<void()>>(std::move(script_.front()));
      script_.pop_front();
      check();
    }
    if (!script_.empty()) {
      keys.PushKey(std::get<uint16_t>(script_.front()));
      script_.pop_front();
      return;
    }
    // A negative `until` has no deadline, so with the script empty nothing could end this wait.
    // The flag lets MenuRun::Run tell this exit from the program's own exit with status 0.
    if (until < 0) {
      ran_out_ = true;
      throw platform::ProgramExit{0};
    }
  }
  // Time jumps instead of passing; max keeps the clock from running backwards when `until` is
  // negative or already past.
  clock_ = std::max(clock_, until);
}

namespace {

// Glyph rows of the 8 x 16 font to character; printable ASCII wins over look-alikes.
const std::map<std::array<uint8_t, 16>, char>& Glyphs() {
  static const auto glyphs = [] {
    std::map<std::array<uint8_t, 16>, char> map;
    const platform::Font& font = platform::Font8x16();
    auto add = [&](int c) {
      std::array<uint8_t, 16> rows{};
      // Each glyph takes 16 bytes, one per pixel row: 'A' (65) starts at byte 1040.
      for (int y = 0; y < 16; ++y) rows[static_cast<size_t>(y)] = font.glyphs[c * 16 + y];
      map.emplace(rows, static_cast<char>(c));
    };
    for (int c = 32; c < 127; ++c) add(c);
    return map;
  }();
  return glyphs;
}

// Row and column count from 1, so row 2, column 3 starts at pixel x 16, y 16. Any non-zero pixel
// counts as ink, whatever its colour, and the leftmost one becomes bit 0x80, to match the font's
// rows.
char CellChar(const platform::Frame& frame, int row, int col) {
  std::array<uint8_t, 16> rows{};
  for (int y = 0; y < 16; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      const int px = (col - 1) * 8 + x;
      const int py = (row - 1) * 16 + y;
      if (frame.pixels[py * frame.width + px] != 0) bits |= static_cast<uint8_t>(0x80 >> x);
    }
    rows[static_cast<size_t>(y)] = bits;
  }
  const auto& glyphs = Glyphs();
  const auto found = glyphs.find(rows);
  return found == glyphs.end() ? '?' : found->second;
}

}  // namespace

std::string Cells(int row, int col, int width) {
  const platform::Frame frame = platform::Machine::Current().CurrentFrame();
  std::string text;
  // Stops at the frame's right edge, so the text can be shorter than `width`.
  for (int c = col; c < col + width && c <= frame.width / 8; ++c) text += CellChar(frame, row, c);
  return text;
}

std::string Row(int row) {
  std::string text = Cells(row, 1, 80);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= 30; ++row) dump += std::to_string(row) + ": " + Row(row) + "\n";
  return dump;
}

TempDir::TempDir() {
  std::random_device random;
  path_ = stdfs::temp_directory_path() / ("fsmenu-test-" + std::to_string(random()));
  stdfs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code error;
  // Read-only copies must become writable again before they can go.
  for (const auto& entry : stdfs::recursive_directory_iterator(path_, error)) {
    stdfs::permissions(entry.path(), stdfs::perms::owner_all, stdfs::perm_options::add, error);
  }
  stdfs::remove_all(path_, error);
}

SmallDisk::SmallDisk(stdfs::path folder, size_t bytes) : folder_(std::move(folder)) {
  stdfs::create_directories(folder_);
  const std::string size = "size=" + std::to_string(bytes);
  if (::geteuid() == 0 &&
      ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0) {
    mounted_ = true;
    return;
  }
  rlimit limit{};
  // Only the hard limit can rule this out, since a process may move its soft limit freely below
  // it.
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
      (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < bytes)) {
    unavailable_ = "neither a tmpfs can be mounted nor a file-size limit set";
    return;
  }
  old_limit_ = limit.rlim_cur;
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Set before Grow, which picks its method by these flags; the old limit must also be saved by
  // then, because Grow overwrites it.
  limited_ = true;
  Grow(bytes);
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount out of the tree even if a file on it is still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  if (limited_) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old_limit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler_);
  }
}

void SmallDisk::Grow(size_t bytes) {
  if (mounted_) {
    const std::string size = "size=" + std::to_string(bytes);
    // A remount changes the size and keeps the files already there.
    EXPECT_EQ(
        ::mount("tmpfs", folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, size.c_str()),
        0);
  } else if (limited_) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; lowering the hard one would stop an unprivileged process from
    // raising it again.
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
}

void WriteFile(const stdfs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a test that cares must check existence
// itself.
std::string ReadFile(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool ReadOnly(const stdfs::path& file) {
  const stdfs::perms p = stdfs::status(file).permissions();
  // One write bit for anybody is enough to fail: 0444 passes, 0464 does not.
  return (p & (stdfs::perms::owner_write | stdfs::perms::group_write |
               stdfs::perms::others_write)) == stdfs::perms::none;
}

MenuRun::MenuRun() {
  Settings& s = session.settings;
  for (size_t i = 0; i < s.ports.size(); ++i) {
    s.ports[i] = dir / ("LPT" + std::to_string(i + 1) + ".TXT");
  }
  // The drive folders are only named here; just the kit folder is created.
  s.drives = {dir / "A", dir / "B"};
  s.kit = dir / "kit";
  stdfs::create_directories(s.kit);
  s.today = [] { return Date{1994, 3, 7}; };
}

int MenuRun::Run() {
  try {
    RunFsMenu(session);
  } catch (const platform::ProgramExit& e) {
    return script.ran_out() ? -2 : e.status;
  }
  return -1;
}

}  // namespace fs::menu::testing
