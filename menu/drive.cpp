#include "menu/drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace fs::menu {

namespace {

// A file descriptor that is closed with the object.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&&) = delete;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // false when closing reports an error (some file systems report a full disk only here).
  bool Close() {
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

Fd OpenFolder(const std::filesystem::path& folder) {
  return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes all of bytes, going on after a short write; false at the first error (a full disk).
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies exactly `length` bytes; false when the source turns out shorter or longer.
bool CopyBytes(int from, int to, off_t length) {
  static std::array<uint8_t, 1 << 16> block;
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return copied == length;
    if (!WriteAll(to, block.data(), static_cast<size_t>(n))) return false;
    copied += n;
  }
}

// Creates a temporary file next to `name` that no one else has; its name goes into temp.
Fd CreateTemporary(int folder, const std::string& name, std::string& temp) {
  for (int i = 1; i < 100; ++i) {
    temp = name + ".~" + std::to_string(i);
    Fd fd(
        ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd || errno != EEXIST) return fd;
  }
  return Fd();
}

}  // namespace

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         SameFile(sa, sb);
}

bool CopyToFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                  const std::string& name, bool read_only) {
  // As DOS: no folder is made for the copy.
  const Fd dir = OpenFolder(folder);
  const Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat src {};
  struct stat dir_stat {};
  if (!dir || !source || ::fstat(source.get(), &src) != 0 || !S_ISREG(src.st_mode) ||
      ::fstat(dir.get(), &dir_stat) != 0) {
    return false;
  }
  // A copy into the source's own folder would replace the file it copies.
  const std::filesystem::path source_folder = from.parent_path().empty() ? "." : from.parent_path();
  struct stat source_dir {};
  if (::stat(source_folder.c_str(), &source_dir) != 0 || SameFile(source_dir, dir_stat)) {
    return false;
  }
  struct stat old {};
  if (::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    // A link is never written through; as DOS, a read-only file is not overwritten.
    if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0 || SameFile(old, src)) {
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  std::string temp;
  Fd out = CreateTemporary(dir.get(), name, temp);
  if (!out) return false;
  const struct timespec times[2] = {{0, UTIME_NOW}, src.st_mtim};
  mode_t mode = src.st_mode & 0777;
  if (read_only) mode &= static_cast<mode_t>(~0222);
  struct stat written {};
  bool ok = CopyBytes(source.get(), out.get(), src.st_size) && ::fsync(out.get()) == 0 &&
            ::futimens(out.get(), times) == 0 && ::fchmod(out.get(), mode) == 0 &&
            ::fstat(out.get(), &written) == 0 && written.st_size == src.st_size;
  ok = out.Close() && ok;
  ok = ok && ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) == 0;
  if (!ok) ::unlinkat(dir.get(), temp.c_str(), 0);
  return ok;
}

bool MarkReadOnly(const std::filesystem::path& folder, const std::string& name) {
  const Fd dir = OpenFolder(folder);
  if (!dir) return false;
  const Fd file(::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat s {};
  return file && ::fstat(file.get(), &s) == 0 && S_ISREG(s.st_mode) &&
         ::fchmod(file.get(), s.st_mode & 0777 & static_cast<mode_t>(~0222)) == 0;
}

bool WholeInFolder(const std::filesystem::path& folder, const std::string& name, int64_t length) {
  const Fd dir = OpenFolder(folder);
  struct stat s {};
  return dir && ::fstatat(dir.get(), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(s.st_mode) && s.st_size == length;
}

void RemoveFromFolder(const std::filesystem::path& folder, const std::string& name) {
  const Fd dir = OpenFolder(folder);
  if (dir) ::unlinkat(dir.get(), name.c_str(), 0);
}

}  // namespace fs::menu
