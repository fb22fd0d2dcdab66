// Scratch folders, files and child runs for the fsgame tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs::fsgame::testing {

namespace stdfs = std::filesystem;

// Gives a test a scratch folder that lasts as long as its TempDir, and runs shell commands inside
// it. RunIn sends a command's output and errors to two hidden files in the folder, reads them back
// with ReadFile and deletes them, so an Outcome holds plain strings.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = stdfs::temp_directory_path() /
            ("fsgame-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    stdfs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code error;
    stdfs::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }
  stdfs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  stdfs::path path_;
};

inline void WriteFile(const stdfs::path& file, const std::string& text) {
  stdfs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Single quotes for the shell.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command in `folder`, its output and errors kept apart.
inline Outcome RunIn(const stdfs::path& folder, const std::string& command) {
  const stdfs::path out = folder / ".out";
  const stdfs::path err = folder / ".err";
  const std::string line = "cd " + Quote(folder.string()) + " && " + command + " >" +
                           Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
  const int raw = std::system(line.c_str());
  Outcome outcome;
  // A shell ended by a signal has no exit code and gives -1, which no exit code can be.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(out);
  outcome.err = ReadFile(err);
  std::error_code error;
  stdfs::remove(out, error);
  stdfs::remove(err, error);
  return outcome;
}

}  // namespace fs::fsgame::testing
