// Where fsmenu finds the kit, its printer ports and its floppy drives on a computer of today.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "menu/manifest.h"

namespace fs::menu {

struct Date {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// Today's date from the system clock, in local time.
Date SystemDate();

// A printer port opened for output. WriteLine sends one line and its line break; false when
// the printer does not take it (not ready, off line, no destination).
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual bool WriteLine(std::string_view line) = 0;
};

// A port that writes to a file or device. It opens the destination at the first write and
// again after a failed write, so a printer that becomes ready is found on the next line. An
// open that would have to wait (a pipe without a reader) and a line that does not go in whole
// (a full disk; the file is cut back to where the line began) are writes the printer refuses.
std::unique_ptr<PrinterPort> OpenFilePort(const std::filesystem::path& destination);

struct Settings {
  // Where "LPT1:" to "LPT4:" print: files in the current directory unless --lpt says otherwise.
  std::array<std::filesystem::path, 4> ports{"LPT1.TXT", "LPT2.TXT", "LPT3.TXT", "LPT4.TXT"};
  // The folders that stand for the floppy drives A: and B:; a missing folder is an empty drive.
  std::array<std::filesystem::path, 2> drives{"A", "B"};
  // Where the kit's distributable files are: the current directory.
  std::filesystem::path kit{"."};
  Manifest manifest = BuiltInManifest();
  // The printed form's date; tests replace it.
  std::function<Date()> today = SystemDate;
  // Opens port 1..4; the default writes to ports[n - 1].
  std::function<std::unique_ptr<PrinterPort>(int port)> open_port;
};

// Applies "N=PATH" of --lpt (N 1..4); false when the value is malformed.
bool SetPortOption(Settings& settings, const std::string& value);
// Applies "A=PATH" or "B=PATH" of --drive (either case); false when the value is malformed.
bool SetDriveOption(Settings& settings, const std::string& value);
// The drive folder for a letter A, B, a or b.
const std::filesystem::path& DriveFolder(const Settings& settings, char letter);

}  // namespace fs::menu
