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

// A file of a command line: "NAME" in the kit folder or "D:\NAME" on a drive.
struct CommandFile {
  stdfs::path folder;
  std::string name;
  bool on_drive = false;
  stdfs::path path() const { return folder / name; }
};

std::optional<CommandFile> FileOf(std::string_view text, const Settings& settings) {
  if (text.size() > 3 && text[1] == ':' && text[2] == '\\') {
    const char d = text[0];
    if (d != 'A' && d != 'B' && d != 'a' && d != 'b') return std::nullopt;
    if (!ShortName(text.substr(3))) return std::nullopt;
    return CommandFile{DriveFolder(settings, d), std::string(text.substr(3)), true};
  }
  if (text.size() > 1 && text[1] == ':') return std::nullopt;
  if (!ShortName(text)) return std::nullopt;
  return CommandFile{settings.kit, std::string(text), false};
}

// The kit's own file: the user's folder, so links there are the user's to make.
bool MakeWritable(const stdfs::path& file) {
  std::error_code error;
  if (!stdfs::is_regular_file(file, error)) return false;
  stdfs::permissions(file, stdfs::perms::owner_write, stdfs::perm_options::add, error);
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

bool RunCommand(std::string_view line, const Settings& settings, const CommandContext& context) {
  constexpr std::string_view kAttribOff = "attrib  -r ";
  constexpr std::string_view kAttribOn = "attrib +r ";
  if (line.starts_with(kAttribOff)) {
    const std::optional<CommandFile> file = FileOf(line.substr(kAttribOff.size()), settings);
    return file && !file->on_drive && MakeWritable(file->path());
  }
  if (line.starts_with(kAttribOn)) {
    const std::optional<CommandFile> file = FileOf(line.substr(kAttribOn.size()), settings);
    if (!file || !file->on_drive) return false;
    return context.drive_folder >= 0 ? MarkReadOnly(context.drive_folder, file->name)
                                     : MarkReadOnly(file->folder, file->name);
  }
  std::string_view rest = line;
  if (Word(rest) != "copy") return false;
  const std::string_view source = Word(rest);
  const std::string_view target = Word(rest);
  if (Word(rest) != "|" || !rest.starts_with(kAttribOn)) return false;
  if (rest.substr(kAttribOn.size()) != target) return false;
  const std::optional<CommandFile> from = FileOf(source, settings);
  const std::optional<CommandFile> to = FileOf(target, settings);
  if (!from || !to || from->on_drive || !to->on_drive) return false;
  // The copy's messages go into the pipe, so nothing of it reaches the screen. The attribute
  // command marks what the copy hands it: a failed copy leaves a file in the way as it was.
  if (context.drive_folder < 0 && context.source == nullptr)
    return CopyToFolder(from->path(), to->folder, to->name, true);
  return CopyToFolder(from->path(), context.drive_folder, to->name, true, context.source,
                      context.accept);
}

}  // namespace fs::menu
