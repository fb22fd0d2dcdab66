#include "menu/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>

namespace fs::menu {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool Fd::Close() {
  const bool ok = fd_ < 0 || ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

Fd OpenFolder(const std::filesystem::path& folder) {
  return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a file system says when it cannot keep a mode or a time: FAT in user space has no
// chmod at all, the kernel's FAT refuses any change but to the write bits.
bool CannotKeep(int error) { return error == ENOSYS || error == EPERM || error == ENOTSUP; }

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

// The temporary file of the copy under way, for the signal handler to remove.
std::atomic<int> pending_folder{-1};
char pending_name[64];

extern "C" void RemovePendingAndStop(int signal) {
  const int folder = pending_folder.exchange(-1);
  if (folder >= 0) ::unlinkat(folder, pending_name, 0);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  ::sigaction(signal, &by_default, nullptr);
  ::raise(signal);  // delivered once the handler returns: the program ends as it would have
}

// While it lives, SIGINT, SIGTERM and SIGHUP first remove the temporary file. A signal the
// program ignores stays ignored.
class PendingTemporary {
 public:
  PendingTemporary(int folder, const std::string& name) {
    if (folder < 0 || name.size() >= sizeof pending_name) return;
    std::memcpy(pending_name, name.c_str(), name.size() + 1);
    pending_folder.store(folder);
    struct sigaction remove {};
    remove.sa_handler = RemovePendingAndStop;
    sigemptyset(&remove.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      installed_[i] = ::sigaction(kSignals[i], nullptr, &old_[i]) == 0 &&
                      old_[i].sa_handler != SIG_IGN &&
                      ::sigaction(kSignals[i], &remove, nullptr) == 0;
    }
  }
  ~PendingTemporary() { Done(); }
  // The temporary file is in place or gone.
  void Done() {
    pending_folder.store(-1);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
      installed_[i] = false;
    }
  }
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[3]{};
  bool installed_[3] = {};
};

// Creates a temporary file for `name` that no one else has; its name goes into temp. The copy
// holds a lock on it, so that another maker does not take it for a killed copy's leftover.
Fd CreateTemporary(int folder, const std::string& name, std::string& temp) {
  for (int i = 1; i < 100; ++i) {
    temp = TemporaryName(name, i);
    Fd fd(
        ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd) {
      ::flock(fd.get(), LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return fd;
  }
  return Fd();
}

// How the folder lists `name` on a file system that folds case: the entry that matches it
// when case is ignored; `name` itself when there is none.
std::string ListedName(int folder, const std::string& name) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return name;
  }
  std::string listed = name;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      listed = entry->d_name;
      if (listed == name) break;
    }
  }
  ::closedir(dir);
  return listed;
}

// Holds the folder's lock, so that two makers on one drive take turns between looking at
// what is in the way of a name and renaming onto it.
class FolderLock {
 public:
  explicit FolderLock(int folder) : folder_(folder) {
    while (::flock(folder_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() { ::flock(folder_, LOCK_UN); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int folder_;
};

// A file in the way of a copy that may be replaced: a plain, writable file that is not the
// source.
bool Replaceable(const struct stat& old, const struct stat& source) {
  return S_ISREG(old.st_mode) && (old.st_mode & S_IWUSR) != 0 && !SameFile(old, source);
}

// Renames the finished temporary file onto `name`, never over a file that may not be
// replaced, also when one came there after the copy began.
bool Place(int folder, const std::string& temp, const std::string& name,
           const struct stat& source) {
  const FolderLock lock(folder);
  if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  // FAT in user space knows no flags; the lock keeps other makers out instead.
  const bool no_flags = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
  if (!no_flags && errno != EEXIST) return false;
  struct stat old {};
  if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT && no_flags &&
           ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  }
  if (!Replaceable(old, source)) return false;
  const std::string listed = ListedName(folder, name);
  if (listed == name) return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  // Renamed onto, the old entry would keep its spelling ("FSCODE.TXT"): it goes first.
  // The lock keeps other makers out; no flag here, as a folding file system may still show the
  // old entry under the new spelling for a moment.
  if (::unlinkat(folder, listed.c_str(), 0) != 0) return false;
  return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
}

// Clears the write bits: first giving the copy the source's mode without them, then, where
// the file system refuses that, only clearing them. A file system that keeps no modes keeps
// the copy without the mark.
bool ClearWriteBits(int fd, mode_t source_mode) {
  constexpr auto kWrite = static_cast<mode_t>(0222);
  if (::fchmod(fd, source_mode & 0777 & ~kWrite) == 0) return true;
  if (!CannotKeep(errno)) return false;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  return ::fchmod(fd, now.st_mode & 07777 & ~kWrite) == 0 || CannotKeep(errno);
}

}  // namespace

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         SameFile(sa, sb);
}

bool ShowsIn(int folder, const std::filesystem::path& other, unsigned* fresh_mode) {
  std::random_device random;
  for (int attempt = 0; attempt < 10; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "~fs%05x.tmp", static_cast<unsigned>(random()) & 0xfffffu);
    Fd probe(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!probe) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat made {};
    if (fresh_mode != nullptr && ::fstat(probe.get(), &made) == 0) {
      *fresh_mode = made.st_mode & 07777;
    }
    struct stat seen {};
    const bool shows = ::lstat((other / name).c_str(), &seen) == 0;
    probe.Close();
    ::unlinkat(folder, name, 0);
    return shows;
  }
  return false;
}

std::string TemporaryName(std::string_view name, int n) {
  const size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  const std::string mark = "~" + std::to_string(n);
  return std::string(
             stem.substr(0, stem.size() + mark.size() > 8 ? 8 - mark.size() : stem.size())) +
         mark + std::string(extension);
}

void RemoveLeftovers(int folder, std::span<const std::string> names, unsigned fresh_mode) {
  const uid_t me = ::geteuid();
  for (const std::string& name : names) {
    for (int n = 1; n < 100; ++n) {
      const std::string temp = TemporaryName(name, n);
      Fd file(::openat(folder, temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!file) continue;
      struct stat s {};
      if (::fstat(file.get(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != me) continue;
      const unsigned got = s.st_mode & 07777;
      if (got != fresh_mode && got != (fresh_mode & ~0222u)) continue;
      // A running copy holds its file locked; one that cannot be locked here is in use.
      if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
      struct stat again {};
      if (::fstatat(folder, temp.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(again, s)) {
        ::unlinkat(folder, temp.c_str(), 0);
      }
    }
  }
}

bool CopyToFolder(const std::filesystem::path& from, int folder, const std::string& name,
                  bool read_only, CopySource* source, const AcceptCopy& accept) {
  CopySource local;
  CopySource& report = source != nullptr ? *source : local;
  report = {};
  const Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat src {};
  if (!in || ::fstat(in.get(), &src) != 0 || !S_ISREG(src.st_mode)) return false;
  report.opened = true;

  // Whether the copy can be written at all; the source is read for its check value either way.
  bool writable = true;
  struct stat dir_stat {};
  if (folder < 0 || ::fstat(folder, &dir_stat) != 0) {
    writable = false;
  } else {
    // A copy into the source's own folder would replace the file it copies.
    const std::filesystem::path source_folder =
        from.parent_path().empty() ? "." : from.parent_path();
    struct stat source_dir {};
    if (::stat(source_folder.c_str(), &source_dir) != 0 || SameFile(source_dir, dir_stat)) {
      writable = false;
    }
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
      // A link is never written through; as DOS, a read-only file is not overwritten.
      if (!Replaceable(old, src)) writable = false;
    } else if (errno != ENOENT) {
      writable = false;
    }
  }
  std::string temp;
  Fd out;
  if (writable) out = CreateTemporary(folder, name, temp);
  PendingTemporary pending(out ? folder : -1, temp);
  bool written = static_cast<bool>(out);
  int64_t copied = 0;
  report.file = ReadAndCheck(in.get(), src.st_size, [&](std::span<const uint8_t> bytes) {
    copied += static_cast<int64_t>(bytes.size());
    written = written && WriteAll(out.get(), bytes.data(), bytes.size());
  });
  if (!out) return false;
  const struct timespec times[2] = {{0, UTIME_NOW}, src.st_mtim};
  struct stat done {};
  bool ok = written && !report.file.read_failed && copied == src.st_size &&
            (!accept || accept(report)) && ::fsync(out.get()) == 0 &&
            (::futimens(out.get(), times) == 0 || CannotKeep(errno)) &&
            (!read_only || ClearWriteBits(out.get(), src.st_mode)) &&
            ::fstat(out.get(), &done) == 0 && done.st_size == src.st_size;
  ok = out.Close() && ok;
  ok = ok && Place(folder, temp, name, src);
  if (!ok) ::unlinkat(folder, temp.c_str(), 0);
  pending.Done();
  return ok;
}

bool CopyToFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                  const std::string& name, bool read_only) {
  // As DOS: no folder is made for the copy.
  const Fd dir = OpenFolder(folder);
  if (!dir) return false;
  return CopyToFolder(from, dir.get(), name, read_only);
}

bool MarkReadOnly(int folder, const std::string& name) {
  const Fd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat s {};
  return file && ::fstat(file.get(), &s) == 0 && S_ISREG(s.st_mode) &&
         ClearWriteBits(file.get(), s.st_mode);
}

bool MarkReadOnly(const std::filesystem::path& folder, const std::string& name) {
  const Fd dir = OpenFolder(folder);
  return dir && MarkReadOnly(dir.get(), name);
}

bool WholeInFolder(int folder, const std::string& name, int64_t length) {
  struct stat s {};
  return folder >= 0 && ::fstatat(folder, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(s.st_mode) && s.st_size == length;
}

void RemoveFromFolder(int folder, const std::string& name) {
  if (folder >= 0) ::unlinkat(folder, name.c_str(), 0);
}

}  // namespace fs::menu
