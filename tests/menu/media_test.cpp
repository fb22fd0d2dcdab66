// The demo-disk maker on the media people have: a FAT stick, the kit folder seen through
// another file system, a stick that fails while it is read, a copy killed half way, a
// question answered twice. Each case ends with what is on the drive, byte for byte, and what
// the screen says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "menu/drive.h"
#include "menu/manifest.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

std::string Quiet(const std::string& command) { return command + " >/dev/null 2>&1"; }

// A FUSE or loop mount on a folder of the test's, unmounted with the object. A FUSE file
// system runs in the foreground as a child, so that unmounting can wait until it has written
// everything back (fusefat writes its image as it ends).
class Mount {
 public:
  Mount() = default;
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() { Unmount(); }
  // Runs the FUSE program with its arguments and -f; false (nothing mounted) when it fails.
  bool Fuse(std::vector<std::string> args, const stdfs::path& at) {
    stdfs::create_directories(at);
    struct stat before {};
    ::stat(at.c_str(), &before);
    args.push_back("-f");
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 500; ++i) {
      struct stat now {};
      if (::stat(at.c_str(), &now) == 0 && now.st_dev != before.st_dev) {
        at_ = at;
        pid_ = child;
        return true;
      }
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) return false;
      ::usleep(10000);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return false;
  }
  bool Loop(const std::string& command, const stdfs::path& at) {
    stdfs::create_directories(at);
    if (std::system(Quiet(command).c_str()) != 0) return false;
    at_ = at;
    return true;
  }
  void Unmount() {
    if (at_.empty()) return;
    const std::string how = pid_ > 0 ? "fusermount -u " : "umount ";
    EXPECT_EQ(std::system(Quiet(how + at_.string()).c_str()), 0) << "unmounting " << at_;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    at_.clear();
    pid_ = -1;
  }

 private:
  stdfs::path at_;
  pid_t pid_ = -1;
};

// A FAT16 image of 8 MiB with clusters of one sector, made by mkfs.vfat.
bool MakeFatImage(const stdfs::path& image) {
  return std::system(Quiet("truncate -s 8M " + image.string()).c_str()) == 0 &&
         std::system(Quiet("mkfs.vfat -F 16 -s 1 " + image.string()).c_str()) == 0;
}

bool MountFuseFat(Mount& mount, const stdfs::path& image, const stdfs::path& at) {
  return mount.Fuse({"fusefat", "-o", "rw+", image.string(), at.string()}, at);
}

// Marks the first cluster of the root folder's file of `size` bytes as a bad cluster, as a
// stick that fails there: every read of the file then fails.
bool BreakFileOfSize(const stdfs::path& image, uint32_t size) {
  std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
  std::vector<uint8_t> boot(512);
  f.read(reinterpret_cast<char*>(boot.data()), 512);
  auto u16 = [](const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); };
  const uint32_t sector = u16(&boot[11]);
  const uint32_t reserved = u16(&boot[14]);
  const uint32_t fats = boot[16];
  const uint32_t entries = u16(&boot[17]);
  const uint32_t fat_sectors = u16(&boot[22]);
  std::vector<uint8_t> root(entries * 32);
  f.seekg((reserved + fats * fat_sectors) * sector);
  f.read(reinterpret_cast<char*>(root.data()), static_cast<std::streamsize>(root.size()));
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = &root[i * 32];
    uint32_t length = 0;
    std::memcpy(&length, e + 28, 4);
    if (e[0] == 0 || e[0] == 0xE5 || e[11] == 0x0F || length != size) continue;
    const uint32_t cluster = u16(e + 26);
    const char bad[2] = {'\xF7', '\xFF'};
    for (uint32_t k = 0; k < fats; ++k) {
      f.seekp((reserved + k * fat_sectors) * sector + cluster * 2);
      f.write(bad, 2);
    }
    return static_cast<bool>(f);
  }
  return false;
}

std::map<std::string, std::string> Listing(const stdfs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::directory_iterator(folder)) {
    files[e.path().filename().string()] = e.is_regular_file() ? ReadFile(e.path()) : "(not a file)";
  }
  return files;
}

// A listing as names, lengths and check values, for messages that stay short.
std::string Describe(const std::map<std::string, std::string>& files) {
  std::string text;
  for (const auto& [name, bytes] : files) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    text += name + " (" + std::to_string(bytes.size()) + " bytes, check " +
            std::to_string(ContentCheck(std::span(data, bytes.size()))) + ")\n";
  }
  return text;
}

std::string Ok(std::string_view name) { return "      " + std::string(name) + "  OK"; }
const std::vector<std::string> kCopied = {Ok("fscode.txt"),
                                          Ok("fsdemo.exe"),
                                          Ok("fsdemo.txt"),
                                          Ok("fsmenu.exe"),
                                          Ok("readme.txt"),
                                          "      Copy made successfully",
                                          "      Make another copy? (Y/N) : ? _"};
const std::vector<std::string> kRefused = {
    "    Copy Failed - insufficient disk space or other error on floppy !",
    "    DO NOT USE THIS DISK AS A DEMO DISK!", "Press C to continue: ? _"};

// One case: the media it needs, what it does before the run, the answers typed, what the
// screen shows when the keys have run out and what the drive holds after the run.
struct Media {
  MenuRun run;
  stdfs::path kit = run.dir / "kit";
  stdfs::path drive = run.dir / "A";
  std::map<std::string, std::string> kit_files;  // the kit as it was made
  bool kit_unreadable = false;
  Mount kit_mount;  // unmounted before run.dir goes
  Mount drive_mount;

  // A kit of five files whose manifest matches them; fscode.txt is 200 KiB.
  void MakeKit() {
    std::string code(200 * 1024, ' ');
    for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<char>('a' + i * 7 % 26);
    kit_files = {{"fscode.txt", code},
                 {"fsdemo.exe", std::string("\x7f"
                                            "ELF\x02\x01\x01\0\0\0",
                                            10)},
                 {"fsdemo.txt", "Run fsdemo.\n"},
                 {"fsmenu.exe", "MENU PROGRAM"},
                 {"readme.txt", "Read me.\n"}};
    Manifest& manifest = run.session.settings.manifest;
    manifest.clear();
    for (const auto& [name, bytes] : kit_files) {
      WriteFile(kit / name, bytes);
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      manifest.push_back({name, static_cast<int64_t>(bytes.size()),
                          name == kSelfFile ? 0 : ContentCheck(std::span(data, bytes.size()))});
    }
    run.session.settings.kit = kit;
    run.session.settings.drives[0] = drive;
  }
};

struct Case {
  const char* name;
  // Makes the media; a reason to skip when they cannot be had here.
  std::function<std::string(Media&)> prepare;
  std::vector<std::string> answers;
  int first_row;                    // the rows shown from here on
  std::vector<std::string> screen;  // when the answers have run out
  int status;                       // of the run (MenuRun::Run)
  // The drive afterwards, every file with its bytes; "kit" stands for the kit's bytes.
  std::function<std::map<std::string, std::string>(const Media&)> drive;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::map<std::string, std::string> TheKit(const Media& m) { return m.kit_files; }

// Copies fscode.txt onto the drive in a child process that `signal` stops once every byte is
// written, just before the copy would go into place; true when the signal ended the child.
bool StoppedCopy(const Media& m, int signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    const Fd folder = OpenFolder(m.drive);
    CopyToFolder(m.kit / "fscode.txt", folder.get(), "fscode.txt", true, nullptr,
                 [signal](const CopySource&) { return ::raise(signal) == 0; });
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

const std::vector<std::string> kToTheCopy = {"M", "YES", "A:"};

// A stick with a FAT file system, its user's old FSCODE.TXT and a killed copy's leftover.
std::string FatStick(Media& m, const std::string& how) {
  m.MakeKit();
  const stdfs::path image = m.run.dir / "stick.img";
  if (!MakeFatImage(image)) return "mkfs.vfat (dosfstools) cannot make a FAT image";
  const bool mounted =
      how == "fusefat"
          ? MountFuseFat(m.drive_mount, image, m.drive)
          : m.drive_mount.Loop("mount -t vfat -o loop " + image.string() + " " + m.drive.string(),
                               m.drive);
  if (!mounted) return how + " cannot mount a FAT image here";
  WriteFile(m.drive / "FSCODE.TXT", "an older fscode.txt of the user's");
  WriteFile(m.drive / TemporaryName("fsdemo.exe", 1), "half a copy");
  return "";
}

const Case kCases[] = {
    {"a FAT stick in user space", [](Media& m) { return FatStick(m, "fusefat"); }, kToTheCopy, 15,
     kCopied, -2, TheKit},
    {"a FAT stick of the kernel's", [](Media& m) { return FatStick(m, "vfat"); }, kToTheCopy, 15,
     kCopied, -2, TheKit},
    {"the kit folder through bindfs, fsdemo.txt missing",
     [](Media& m) -> std::string {
       m.MakeKit();
       stdfs::remove(m.kit / "fsdemo.txt");
       m.kit_files.erase("fsdemo.txt");
       if (!m.drive_mount.Fuse({"bindfs", m.kit.string(), m.drive.string()}, m.drive)) {
         return "bindfs cannot mount here";
       }
       return "";
     },
     kToTheCopy,
     15,
     {kRefused[0], kRefused[1], kRefused[2], ""},
     -2,
     TheKit},
    {"a kit file that cannot be read",
     [](Media& m) -> std::string {
       m.MakeKit();
       const stdfs::path image = m.run.dir / "kit.img";
       if (!MakeFatImage(image)) return "mkfs.vfat (dosfstools) cannot make a FAT image";
       stdfs::remove_all(m.kit);
       if (!MountFuseFat(m.kit_mount, image, m.kit)) return "fusefat cannot mount here";
       for (const auto& [name, bytes] : m.kit_files) WriteFile(m.kit / name, bytes);
       m.kit_mount.Unmount();
       if (!BreakFileOfSize(image, 200 * 1024)) return "fscode.txt not found in the image";
       if (!MountFuseFat(m.kit_mount, image, m.kit)) return "fusefat cannot mount here";
       m.kit_unreadable = true;
       stdfs::create_directories(m.drive);
       return "";
     },
     kToTheCopy,
     15,
     {"      fscode.txt  File modified - restore from original files received",
      "  Errors encountered - run aborted", "Press X ? _"},
     -2,
     [](const Media&) { return std::map<std::string, std::string>{}; }},
    {"copies stopped by signals, and files of the user's like a leftover",
     [](Media& m) -> std::string {
       m.MakeKit();
       stdfs::create_directories(m.drive);
       // Stopped at its last moment, the copy takes its temporary file away itself; stopped by
       // SIGKILL, it cannot.
       for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
         EXPECT_TRUE(StoppedCopy(m, signal)) << signal;
         EXPECT_TRUE(stdfs::is_empty(m.drive)) << "after signal " << signal;
       }
       EXPECT_TRUE(StoppedCopy(m, SIGKILL));
       EXPECT_TRUE(stdfs::exists(m.drive / TemporaryName("fscode.txt", 1)));
       WriteFile(m.drive / "notes.txt", "the user's notes");
       WriteFile(m.drive / TemporaryName("readme.txt", 1), "the user's, not of that mode");
       stdfs::permissions(m.drive / TemporaryName("readme.txt", 1), stdfs::perms::group_read,
                          stdfs::perm_options::add);
       return "";
     },
     kToTheCopy, 15, kCopied, -2,
     [](const Media& m) {
       auto files = m.kit_files;
       files["notes.txt"] = "the user's notes";
       files[TemporaryName("readme.txt", 1)] = "the user's, not of that mode";
       return files;
     }},
    {"questions answered twice",
     [](Media& m) {
       m.MakeKit();
       stdfs::create_directories(m.drive);
       return std::string();
     },
     {"M", "YES", "C:\\games", "A:"},
     13,
     {"      Enter drive you want to make copy to (A: or B:)  : ? A:", "", Ok("fscode.txt")},
     -2,
     TheKit},
    {"the order form's questions answered twice",
     [](Media& m) {
       m.MakeKit();
       stdfs::create_directories(m.drive);
       return std::string();
     },
     {"R", "", "yes", "n", "maybe", "y"},
     12,
     {"                   Are you a resident of ONTARIO (Y/N)           : ? n", "",
      "                   Are you a Canadian resident? (Y/N)            : ? y"},
     -2,
     [](const Media&) { return std::map<std::string, std::string>{}; }},
};

class MediaTest : public ::testing::TestWithParam<Case> {};

TEST_P(MediaTest, DriveAndScreenAfterTheCopy) {
  const Case& c = GetParam();
  Media m;
  const std::string why_not = c.prepare(m);
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  for (const std::string& answer : c.answers) m.run.script.Answer(answer);
  std::vector<std::string> shown;
  m.run.script.Then([&] {
    for (size_t i = 0; i < c.screen.size(); ++i) shown.push_back(Row(c.first_row + int(i)));
  });
  EXPECT_EQ(m.run.Run(), c.status);
  EXPECT_EQ(shown, c.screen) << ScreenDump();
  const auto on_drive = Listing(m.drive);
  const auto expected = c.drive(m);
  EXPECT_TRUE(on_drive == expected) << "on the drive:\n"
                                    << Describe(on_drive) << "expected:\n"
                                    << Describe(expected);
  if (!m.kit_unreadable) {
    for (const auto& [name, bytes] : m.kit_files)
      EXPECT_TRUE(ReadFile(m.kit / name) == bytes) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// What may happen on the disk while a copy is written, just before it goes into place: the
// copy holds the bytes it checked, goes into the folder it opened, and never over another
// maker's read-only copy; nothing of it stays behind where it is refused.
TEST(Media, WhatHappensWhileACopyIsWritten) {
  const struct {
    const char* name;
    std::function<void(Media&, int folder)> meanwhile;
    bool placed;
    std::map<std::string, std::string> drive;  // the folder the copy opened
  } cases[] = {
      {"another maker puts its read-only copy in place",
       [](Media& m, int folder) {
         WriteFile(m.drive / "readme.txt", "the other maker's copy");
         EXPECT_TRUE(MarkReadOnly(folder, "readme.txt"));
       },
       false,
       {{"readme.txt", "the other maker's copy"}}},
      {"the kit file is replaced by another",
       [](Media& m, int) {
         WriteFile(m.run.dir / "new.txt", "a newer readme");
         stdfs::rename(m.run.dir / "new.txt", m.kit / "readme.txt");
       },
       true,
       {{"readme.txt", "Read me.\n"}}},
      {"the drive folder is swapped for a link to the kit",
       [](Media& m, int) {
         stdfs::rename(m.drive, m.run.dir / "moved");
         stdfs::create_directory_symlink(m.kit, m.drive);
       },
       true,
       {{"readme.txt", "Read me.\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Media m;
    m.MakeKit();
    stdfs::create_directories(m.drive);
    const Fd folder = OpenFolder(m.drive);
    CopySource source;
    EXPECT_EQ(CopyToFolder(m.kit / "readme.txt", folder.get(), "readme.txt", true, &source,
                           [&](const CopySource&) {
                             c.meanwhile(m, folder.get());
                             return true;
                           }),
              c.placed);
    EXPECT_EQ(source.file.check, m.run.session.settings.manifest.back().check);
    const stdfs::path opened = stdfs::is_symlink(m.drive) ? m.run.dir / "moved" : m.drive;
    EXPECT_EQ(Listing(opened), c.drive);
    EXPECT_EQ(Listing(m.kit).size(), 5u) << "the kit keeps its files";
    EXPECT_FALSE(ReadOnly(m.kit / "readme.txt")) << "and no copy was made over one";
  }
}

}  // namespace
}  // namespace fs::menu::testing
