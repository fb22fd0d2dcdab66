// Files on a floppy drive's folder. A drive may be a reused disk or a USB stick with anything
// on it, so nothing here follows a link inside the folder, and nothing half written is left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs::menu {

// True when both paths name the same existing folder, through whatever path or link.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// Copies `from` to `name` in `folder`: written under a temporary name, flushed to the disk,
// given the source's modification time and, with read_only, its write permission taken away,
// and only then renamed into place. Refused, with nothing changed, when the folder does not
// exist, when a link, a folder or a read-only file has the name, when the target is the source
// itself, and when the folder is the source's own folder. On any failure the temporary file
// is removed again. True when the copy is in place whole.
bool CopyToFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                  const std::string& name, bool read_only);

// Takes away the write permission of `name` in `folder`; false for a link or no plain file.
bool MarkReadOnly(const std::filesystem::path& folder, const std::string& name);

// True when `name` in `folder` is a plain file (not a link) of exactly `length` bytes.
bool WholeInFolder(const std::filesystem::path& folder, const std::string& name, int64_t length);

// Removes `name` from `folder` (a link itself, never what it points to).
void RemoveFromFolder(const std::filesystem::path& folder, const std::string& name);

}  // namespace fs::menu
