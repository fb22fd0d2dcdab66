#include "menu/settings.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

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
    // Appending keeps earlier printouts, as paper does; a device simply takes the bytes.
    if (file_ == nullptr) file_ = std::fopen(destination_.c_str(), "ab");
    if (file_ == nullptr) return false;
    // CR LF, the line break a printer expects.
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                    std::fputs("\r\n", file_) >= 0 && std::fflush(file_) == 0;
    if (!ok) Close();
    return ok;
  }

 private:
  void Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  std::filesystem::path destination_;
  std::FILE* file_ = nullptr;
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
  key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  if (key != 'A' && key != 'B') return false;
  settings.drives[static_cast<size_t>(key - 'A')] = path;
  return true;
}

const std::filesystem::path& DriveFolder(const Settings& settings, char letter) {
  return settings.drives[letter == 'B' || letter == 'b' ? 1 : 0];
}

}  // namespace fs::menu
