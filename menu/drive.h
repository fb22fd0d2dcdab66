// Files on a floppy drive's folder. A drive may be a reused disk or a USB stick with anything
// on it, FAT or not, so nothing here follows a link inside the folder, nothing half written is
// left, and every change goes through the folder as it was opened for the copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "menu/manifest.h"

namespace fs::menu {

// A file descriptor that is closed with the object.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // false when closing reports an error (some file systems report a full disk only here).
  bool Close();

 private:
  int fd_;
};

// The folder itself, opened without following a link in its last part only when asked.
Fd OpenFolder(const std::filesystem::path& folder);

// True when both paths name the same existing folder, through whatever path or link.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// True when a file made in `folder` shows in `other`: the same folder, also when one is seen
// through another file system (bindfs, a share) whose device and inode numbers differ.
// `fresh_mode`, when given, gets the mode a new file of this maker has in `folder`.
bool ShowsIn(int folder, const std::filesystem::path& other, unsigned* fresh_mode = nullptr);

// The name a copy of `name` is written under before it is complete: the extension stays (a
// FAT stick mounted with showexec gives a program its execute bits by it) and the whole is an
// MS-DOS 8.3 name where `name` is one. n is 1..99.
std::string TemporaryName(std::string_view name, int n);

// Removes what a killed copy of one of `names` left in `folder`: a plain file under one of
// their temporary names, owned by this user, with the mode this maker's temporary files have
// there (fresh_mode, or that without its write bits), that no running copy holds.
void RemoveLeftovers(int folder, std::span<const std::string> names, unsigned fresh_mode);

// What the source of a copy turned out to be as its bytes were read for the copy.
struct CopySource {
  bool opened = false;  // a plain file that could be opened
  FileCheck file;
};
// Decides, once the source has been read to its end, whether the copy may go into place.
using AcceptCopy = std::function<bool(const CopySource&)>;

// Copies `from` to `name` in the open folder: written under a temporary name, flushed to the
// disk, given the source's modification time and, with read_only, its write bits cleared (a
// file system that cannot keep modes, such as FAT in user space, still takes the copy), and
// only then renamed into place. The source is read once, and its check value is computed
// from the bytes as they are copied; `source` gets it even when nothing can be written.
// Refused, with nothing changed, when a link, a folder or a read-only file has the name, when
// the target is the source itself, when the folder is the source's own folder and when
// `accept` says no. A name the file system folds to another case keeps the name's own. On any
// failure, and when the program is stopped by SIGINT, SIGTERM or SIGHUP meanwhile, the
// temporary file is removed again. True when the copy is in place whole.
bool CopyToFolder(const std::filesystem::path& from, int folder, const std::string& name,
                  bool read_only, CopySource* source = nullptr, const AcceptCopy& accept = {});
bool CopyToFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                  const std::string& name, bool read_only);

// Clears the write bits of `name` in the folder; false for a link or no plain file. True also
// where the file system cannot keep modes.
bool MarkReadOnly(int folder, const std::string& name);
bool MarkReadOnly(const std::filesystem::path& folder, const std::string& name);

// True when `name` in the folder is a plain file (not a link) of exactly `length` bytes.
bool WholeInFolder(int folder, const std::string& name, int64_t length);

// Removes `name` from the folder (a link itself, never what it points to).
void RemoveFromFolder(int folder, const std::string& name);

}  // namespace fs::menu
