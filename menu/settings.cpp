#include "menu/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include "platform/upper_case.h"

namespace fs::menu {

Date SystemDate() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

class FilePort : public PrinterPort {
 public:
  explicit FilePort(std::filesystem::path destination) : destination_(std::move(destination)) {}
  ~FilePort() override { Close(); }
  FilePort(const FilePort&) = delete;
  FilePort& operator=(const FilePort&) = delete;

  bool WriteLine(std::string_view line) override {
    if (fd_ < 0) Open();
    if (fd_ < 0) return false;
    // CR LF, the line break a printer expects. The line goes in whole or not at all, so a
    // full disk never leaves half a line for the next printout to run on from.
    std::string bytes(line);
    bytes += "\r\n";
    const off_t start = ::lseek(fd_, 0, SEEK_END);  // -1 on a device or a pipe
    ssize_t written;
    do {
      written = ::write(fd_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(bytes.size())) return true;
    if (written > 0 && start >= 0) {
      [[maybe_unused]] const int cut = ::ftruncate(fd_, start);
    }
    Close();
    return false;
  }

 private:
  void Open() {
    // A pipe whose reader has gone would end the program on the next line; with the signal
    // ignored the write fails instead, and the printer is simply not ready.
    static const bool ignore_broken_pipe = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignore_broken_pipe;
    // Appending keeps earlier printouts, as paper does; a device simply takes the bytes. The
    // open does not wait: a pipe without a reader or a device that is not ready would hold
    // the program with nothing on the screen, where it is a printer that is not ready.
    fd_ = ::open(destination_.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) Close();
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::filesystem::path destination_;
  int fd_ = -1;
};

// Splits "X=PATH"; false unless X is one character and PATH is not empty.
bool SplitOption(const std::string& value, char& key, std::filesystem::path& path) {
  if (value.size() < 3 || value[1] != '=') return false;
  key = value[0];
  path = value.substr(2);
  return true;
}

}  // namespace

std::unique_ptr<PrinterPort> OpenFilePort(const std::filesystem::path& destination) {
  return std::make_unique<FilePort>(destination);
}

bool SetPortOption(Settings& settings, const std::string& value) {
  char key = 0;
  std::filesystem::path path;
  if (!SplitOption(value, key, path) || key < '1' || key > '4') return false;
  settings.ports[static_cast<size_t>(key - '1')] = path;
  return true;
}

bool SetDriveOption(Settings& settings, const std::string& value) {
  char key = 0;
  std::filesystem::path path;
  if (!SplitOption(value, key, path)) return false;
  key = platform::UpperCase(key);
  if (key != 'A' && key != 'B') return false;
  settings.drives[static_cast<size_t>(key - 'A')] = path;
  return true;
}

const std::filesystem::path& DriveFolder(const Settings& settings, char letter) {
  return settings.drives[letter == 'B' || letter == 'b' ? 1 : 0];
}

}  // namespace fs::menu
