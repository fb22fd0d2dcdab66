/*
 * Decides whether a cached game program still matches its inputs and builds it again when it does
 * not. PlanGame fixes the game's folder in the cache, UpToDate makes a fresh stamp and compares it
 * as text with the stored one, and BuildGame compiles under temporary names, then renames deps,
 * program and stamp into place in that order. The header list one build leaves in deps is an input
 * of the next check, so deps has to be in place before the stamp is made. State passes from run to
 * run through files in the cache folder.
 */
#include "tools/fsgame/game_cache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "tools/fsgame/messages.h"
#include "tools/fsgame/process.h"

namespace fs::fsgame {

namespace stdfs = std::filesystem;

namespace {

std::optional<std::string> ReadText(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An existing but empty file gives an empty string; nullopt means that it could not be opened.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteText(const stdfs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test, because text still in the buffer is written here: a full disk would
  // otherwise go unnoticed.
  out.close();
  return static_cast<bool>(out);
}

std::string Hex(uint64_t value) {
  // Sixteen digits and the ending null. The padding keeps the width fixed: 255 gives
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The compiler as the shell finds it, so that an upgrade of it builds the game again.
stdfs::path Locate(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  // An empty entry in PATH means the current folder: ":/bin" tries "./g++" and then "/bin/g++".
  for (std::string folder; std::getline(folders, folder, ':');) {
    const stdfs::path candidate = stdfs::path(folder.empty() ? "." : folder) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return program;
}

// "size mtime" of a file as stat gives them, "missing" when there is none.
std::string FileState(const stdfs::path& file) {
  struct stat info {};
  // stat follows symbolic links, so a compiler reached through a link is judged by the file the
  // link points to.
  if (stat(file.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// The game file is judged by its contents, not its time: saving it unchanged does not build it
// again.
std::string SourceHash(const stdfs::path& source) {
  const std::optional<std::string> text = ReadText(source);
  return text ? Hex(Hash(*text)) : "missing";
}

std::string StateLine(const stdfs::path& path) {
  return "file " + FileState(path) + " " + path.string() + "\n";
}

// The hash is passed in because BuildGame needs the one taken before the compiler ran, while Stamp
// wants the present one. The command is spelled with the final program and deps paths: the
// temporary names hold a process id, and a stamp with them would never match again.
std::string MakeStamp(const Kit& kit, const GameBuild& game, const std::string& source_hash,
                      const std::vector<std::string>& headers) {
  std::string stamp;
  for (const std::string& arg :
       CompileCommand(kit, game.source, game.program(), game.folder / "deps")) {
    stamp += "arg " + arg + "\n";
  }
  stamp += "source " + source_hash + "\n";
  stamp += KitState(kit);
  for (const std::string& header : headers) {
    // The dependency list names the game file too. Its contents are in the stamp already, and a
    // line with its time would make a mere touch count as a change.
    if (stdfs::path(header) != game.source) stamp += StateLine(header);
  }
  return stamp;
}

}  // namespace

std::string KitState(const Kit& kit) {
  std::string state = StateLine(Locate(kit.compiler)) + StateLine(kit.file);
  for (const stdfs::path& library : kit.libraries) state += StateLine(library);
  std::vector<stdfs::path> files;
  for (const stdfs::path& place : kit.headers.empty() ? kit.includes : kit.headers) {
    std::error_code error;
    if (!stdfs::is_directory(place, error)) {
      // A path that is no folder is listed as it stands, even when nothing is there: it then reads
      // "missing", and the state changes once the file appears.
      files.push_back(place);
      continue;
    }
    for (stdfs::recursive_directory_iterator it(place, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error)) files.push_back(it->path());
    }
  }
  // A folder walk has no fixed order, so without the sort an unchanged kit could give a different
  // text, and with it another stamp and another precompiled header folder.
  std::sort(files.begin(), files.end());
  for (const stdfs::path& file : files) state += StateLine(file);
  return state;
}

bool PrecompiledHeader::ready() const {
  return !header.empty() && access((folder / "funsprite.h.gch").c_str(), R_OK) == 0;
}

PrecompiledHeader FindPrecompiledHeader(const Kit& kit, const stdfs::path& cache_root) {
  PrecompiledHeader pch;
  for (const stdfs::path& folder : kit.includes) {
    // The first include folder that has the header wins, as it does for the compiler, which
    // searches the -I folders in order.
    if (pch.header.empty() && access((folder / "funsprite.h").c_str(), R_OK) == 0) {
      pch.header = folder / "funsprite.h";
    }
  }
  // A precompiled header fits only compatible compile flags, so they go into the key beside the
  // kit's files: going from -O0 to -O2 leads to another folder.
  std::string key = KitState(kit);
  for (const std::string& flag : kit.flags) key += "flag " + flag + "\n";
  pch.folder = cache_root / "pch" / Hex(Hash(key));
  return pch;
}

void StartPrecompiledHeader(const Kit& kit, const PrecompiledHeader& pch) {
  if (pch.header.empty()) return;
  std::error_code error;
  stdfs::create_directories(pch.folder, error);
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid > 0) {
    // The first child exits at once, so this wait is short; it collects the child, which would
    // otherwise stay as a zombie.
    waitpid(pid, nullptr, 0);
    return;
  }
  // The builder is left to init, so that it outlives fsgame and nobody waits for it;
  // nothing of it reaches the terminal, and the game's own build goes first.
  if (fork() != 0) _exit(0);
  setpriority(PRIO_PROCESS, 0, 10);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  // The process id keeps two builders that run at once from writing to the same file. The rename
  // below then shows a finished header under the name that ready() looks for.
  const stdfs::path output = pch.folder / ("funsprite.h.gch.new-" + std::to_string(getpid()));
  std::vector<std::string> command{kit.compiler};
  command.insert(command.end(), kit.flags.begin(), kit.flags.end());
  command.insert(command.end(), {"-x", "c++-header", pch.header.string(), "-o", output.string()});
  if (Run(command) == 0) {
    stdfs::rename(output, pch.folder / "funsprite.h.gch", error);
  }
  // After a successful rename there is nothing left here and remove does nothing; after a failed
  // build it clears what the compiler left.
  stdfs::remove(output, error);
  // The builder is a copy of fsgame: returning would make it run the caller's build as well, and a
  // plain exit could write out again the buffered output it inherited.
  _exit(0);
}

std::vector<std::string> StoredHeaders(const GameBuild& game) {
  const std::optional<std::string> deps = ReadText(game.folder / "deps");
  return deps ? ReadDependencies(*deps) : std::vector<std::string>{};
}

uint64_t Hash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    // Without the cast a byte above 127 could be extended with its sign: 0xE9 would flip all the
    // upper bits of the hash as well.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

stdfs::path CacheRoot() {
  // A relative value is passed over, since it would give a different cache in each current folder.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    return stdfs::path(xdg) / "funsprite";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return stdfs::path(home) / ".cache" / "funsprite";
  }
  return stdfs::temp_directory_path() / ("funsprite-" + std::to_string(getuid()));
}

GameBuild PlanGame(const stdfs::path& source, const stdfs::path& cache_root) {
  GameBuild game;
  game.source = source;
  game.name = source.stem().string();
  // A path that ends in a slash has no stem, and an empty name would make program() the folder
  // itself.
  if (game.name.empty()) game.name = "game";
  std::error_code error;
  // Different spellings of one path share a folder, while two files called pong.cpp in different
  // places get different hashes. The source itself is kept as given and is part of the stamped
  // command, so another spelling of it builds again.
  stdfs::path absolute = stdfs::weakly_canonical(source, error);
  if (error) absolute = stdfs::absolute(source).lexically_normal();
  game.folder = cache_root / "games" / (game.name + "-" + Hex(Hash(absolute.string())));
  return game;
}

std::vector<std::string> CompileCommand(const Kit& kit, const stdfs::path& source,
                                        const stdfs::path& output, const stdfs::path& depfile) {
  std::vector<std::string> command{kit.compiler};
  command.insert(command.end(), kit.flags.begin(), kit.flags.end());
  // The source stands before the archives because the linker takes from an archive what is still
  // undefined when it gets there. The group lets the kit's archives need one another in either
  // direction. -MMD leaves system headers out of the list.
  command.insert(command.end(), {"-MMD", "-MF", depfile.string(), "-o", output.string(),
                                 source.string(), "-Wl,--start-group"});
  for (const stdfs::path& library : kit.libraries) command.push_back(library.string());
  command.push_back("-Wl,--end-group");
  command.insert(command.end(), kit.links.begin(), kit.links.end());
  return command;
}

std::vector<std::string> ReadDependencies(std::string_view text) {
  std::vector<std::string> files;
  std::string word;
  bool target_done = false;
  auto finish = [&] {
    if (word.empty()) return;
    if (!target_done) {
      if (word.back() == ':') target_done = true;
    } else if (word != ":") {
      files.push_back(word);
    }
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == ' ')) {
      if (text[i + 1] == '\n') {
        finish();
      } else {
        word += ' ';
      }
      ++i;
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      word += '$';
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      finish();
    } else {
      word += c;
    }
  }
  // The last word may end with the text, with no blank or line end after it.
  finish();
  return files;
}

std::string Stamp(const Kit& kit, const GameBuild& game, const std::vector<std::string>& headers) {
  return MakeStamp(kit, game, SourceHash(game.source), headers);
}

bool UpToDate(const Kit& kit, const GameBuild& game) {
  // A matching stamp is of no use when the program itself has been deleted from the cache.
  if (access(game.program().c_str(), X_OK) != 0) return false;
  const std::optional<std::string> stamp = ReadText(game.folder / "stamp");
  return stamp && *stamp == Stamp(kit, game, StoredHeaders(game));
}

int BuildGame(const Kit& kit, const GameBuild& game, const PrecompiledHeader& pch) {
  std::error_code error;
  stdfs::create_directories(game.folder, error);
  // Taken before the compiler reads the file: a save during the build makes it stale.
  const std::string source_hash = SourceHash(game.source);
  // Two runs that build the same game at once write to separate files.
  const std::string suffix = ".new-" + std::to_string(getpid());
  const stdfs::path output = game.folder / (game.name + suffix);
  const stdfs::path deps = game.folder / ("deps" + suffix);
  std::vector<std::string> command = CompileCommand(kit, game.source, output, deps);
  // The compiler looks for funsprite.h.gch in each header folder before funsprite.h: this
  // one comes first. (It is not in the stamp; the kit's state, which names it, is.)
  if (pch.ready()) command.insert(command.begin() + 1, "-I" + pch.folder.string());
  // The messages pass through fsgame: the compiler colours them only when told.
  if (isatty(2)) command.insert(command.begin() + 1, "-fdiagnostics-color=always");
  std::string messages;
  const int status = RunCaptured(command, messages);
  messages = ExplainMessages(messages, game.source.string());
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  // The last good program stays with its deps and stamp; that stamp does not match the changed
  // input, so the next run compiles again.
  if (status != 0) {
    stdfs::remove(output, error);
    stdfs::remove(deps, error);
    return kNotCompiledStatus;
  }
  WriteText(game.folder / "messages", messages);
  // The program is renamed into place, so a running copy of the old one carries on.
  stdfs::rename(deps, game.folder / "deps", error);
  if (!error) stdfs::rename(output, game.program(), error);
  const stdfs::path stamp = game.folder / ("stamp" + suffix);
  if (error || !WriteText(stamp, MakeStamp(kit, game, source_hash, StoredHeaders(game)))) {
    std::fprintf(stderr, "fsgame: cannot write into the cache %s\n", game.folder.c_str());
    return 1;
  }
  stdfs::rename(stamp, game.folder / "stamp", error);
  return 0;
}

void ShowKeptMessages(const GameBuild& game) {
  std::optional<std::string> messages = ReadText(game.folder / "messages");
  if (!messages || messages->empty()) return;
  // The text is kept as the build showed it, with colour codes if that was in a terminal, so they
  // are taken out for a file or a pipe.
  if (!isatty(2)) *messages = WithoutColour(*messages);
  std::fwrite(messages->data(), 1, messages->size(), stderr);
}

}  // namespace fs::fsgame
