#include "menu/run_command.h"

#include <cctype>
#include <optional>
#include <system_error>

namespace fs::menu {

namespace {

namespace stdfs = std::filesystem;

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// An MS-DOS 8.3 name: 1..8 characters, optionally a dot and 1..3 more. No paths.
bool ShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base) {
    if (!NameChar(c)) return false;
  }
  for (char c : ext) {
    if (!NameChar(c)) return false;
  }
  return true;
}

// "NAME" in the kit folder or "D:\NAME" on a drive.
std::optional<stdfs::path> FilePath(std::string_view text, const Settings& settings) {
  if (text.size() > 3 && text[1] == ':' && text[2] == '\\') {
    const char d = text[0];
    if (d != 'A' && d != 'B' && d != 'a' && d != 'b') return std::nullopt;
    if (!ShortName(text.substr(3))) return std::nullopt;
    return DriveFolder(settings, d) / std::string(text.substr(3));
  }
  if (!ShortName(text)) return std::nullopt;
  return settings.kit / std::string(text);
}

bool OnDrive(std::string_view text) { return text.size() > 1 && text[1] == ':'; }

bool Writable(const stdfs::path& file, std::error_code& error) {
  const stdfs::perms p = stdfs::status(file, error).permissions();
  return (p & stdfs::perms::owner_write) != stdfs::perms::none;
}

bool SetReadOnly(const stdfs::path& file, bool read_only) {
  std::error_code error;
  if (!stdfs::is_regular_file(file, error)) return false;
  if (read_only) {
    stdfs::permissions(
        file, stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write,
        stdfs::perm_options::remove, error);
  } else {
    stdfs::permissions(file, stdfs::perms::owner_write, stdfs::perm_options::add, error);
  }
  return !error;
}

bool Copy(const stdfs::path& from, const stdfs::path& to) {
  std::error_code error;
  if (!stdfs::is_regular_file(from, error)) return false;
  // As DOS: no folder is made for the copy, and a read-only file is not overwritten.
  if (!stdfs::is_directory(to.parent_path(), error)) return false;
  if (stdfs::exists(to, error) && (!stdfs::is_regular_file(to, error) || !Writable(to, error))) {
    return false;
  }
  stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, error);
  return !error;
}

// Splits off the first word (up to one blank); the rest keeps any further blanks.
std::string_view Word(std::string_view& text) {
  const size_t blank = text.find(' ');
  const std::string_view word = text.substr(0, blank);
  text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
  return word;
}

}  // namespace

bool RunCommand(std::string_view line, const Settings& settings) {
  constexpr std::string_view kAttribOff = "attrib  -r ";
  constexpr std::string_view kAttribOn = "attrib +r ";
  if (line.starts_with(kAttribOff)) {
    const std::string_view name = line.substr(kAttribOff.size());
    if (OnDrive(name)) return false;
    const std::optional<stdfs::path> file = FilePath(name, settings);
    return file && SetReadOnly(*file, false);
  }
  if (line.starts_with(kAttribOn)) {
    const std::string_view name = line.substr(kAttribOn.size());
    if (!OnDrive(name)) return false;
    const std::optional<stdfs::path> file = FilePath(name, settings);
    return file && SetReadOnly(*file, true);
  }
  std::string_view rest = line;
  if (Word(rest) != "copy") return false;
  const std::string_view source = Word(rest);
  const std::string_view target = Word(rest);
  if (Word(rest) != "|" || !rest.starts_with(kAttribOn)) return false;
  const std::string_view marked = rest.substr(kAttribOn.size());
  if (OnDrive(source) || !OnDrive(target) || marked != target) return false;
  const std::optional<stdfs::path> from = FilePath(source, settings);
  const std::optional<stdfs::path> to = FilePath(target, settings);
  if (!from || !to) return false;
  // The copy's messages go into the pipe, so nothing of it reaches the screen.
  const bool copied = Copy(*from, *to);
  return SetReadOnly(*to, true) && copied;
}

}  // namespace fs::menu
