#include <string>
#include <vector>

#include "menu/drive.h"
#include "menu/fsmenu.h"
#include "menu/run_command.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/upper_case.h"

namespace fs::menu {

using namespace fs::platform;

namespace {

void Line(std::string_view text) { Print(text, true); }

// Asks until the answer in upper case is `wanted`.
void AskUntil(std::string_view question, std::string_view wanted) {
  while (UpperCase(InputLine(question)) != wanted) {
  }
}

// The terms screen. The terms end with a question the user answers YES or NO in any case.
bool AgreeToTerms() {
  ClearScreen();
  Locate(5, 1);
  Line("     I agree to the following terms and conditions when I distribute ");
  Line("     demonstration disks of FunSprite: ");
  Line("");
  Line("     1. I will be responsible for any income taxes on all ");
  Line("        commissions paid to me");
  Line("");
  Line("     2. I will not make any financial guarantees or promises ");
  Line("        of any kind to anyone when distributing the demo disks");
  Line("");
  Line("     3. I will not charge or accept any monies for the ");
  Line("        demonstration disks I make");
  Line("");
  Line("");
  std::string answer;
  while (answer != "YES" && answer != "NO") {
    PrintAt(19, 1, std::string(80, ' '));
    Locate(19, 1);
    answer = UpperCase(InputLine("     Do you agree to these terms (YES/NO) "));
  }
  return answer == "YES";
}

// The instructions and the drive question; returns the drive letter as typed.
char AskDrive() {
  ClearScreen();
  PrintAt(2, 30, "FunSprite - Make Demo disks");
  PrintAt(3, 30, "---------------------------");
  Locate(5, 1);
  Line("      Please have a number of formatted disks ready");
  Line("      The first copy will take about 5 minutes. ");
  Line("      Please be patient while the program checks the file lengths");
  Line("      and contents before copying.  You will see little external ");
  Line("      activity while this is going on. ");
  Line(" ");
  Line("      Subsequent copies you make this session will be much faster");
  std::string answer;
  for (;;) {
    answer = AskAt(13, 1, "      Enter drive you want to make copy to (A: or B:)  : ");
    const std::string upper = UpperCase(answer);
    if (upper == "A:" || upper == "B:") return answer[0];
  }
}

enum class Status { kOk, kMissing, kLength, kModified };

std::string_view StatusText(Status status) {
  switch (status) {
    case Status::kOk:
      return "OK";
    case Status::kMissing:
      return "File missing - restore from original files received";
    case Status::kLength:
      return "File length incorrect - restore from original files received";
    case Status::kModified:
      return "File modified - restore from original files received";
  }
  return "";
}

// The file as its bytes were read for the copy, against its manifest record.
Status StatusOf(const ManifestRecord& r, const CopySource& source) {
  if (!source.opened) return Status::kMissing;
  if (source.file.length != r.length) return Status::kLength;
  if (r.check > 0 && source.file.check != r.check) return Status::kModified;
  return Status::kOk;
}

class DiskCopy {
 public:
  DiskCopy(const Settings& settings, char drive) : settings_(settings), drive_(drive) {}

  // The copy command of one file: the only line with a user's answer (the drive) in it.
  std::string CopyCommand(const std::string& name) const {
    const std::string target = std::string(1, drive_) + ":\\" + name;
    return "copy " + name + " " + target + " | attrib +r " + target;
  }

  // Opens the drive for one copy. False, after the failure lines, when the drive is the kit
  // folder itself, by any path or seen through another file system: copying the kit onto
  // itself could only destroy it. Otherwise what a killed copy left there goes first.
  bool Begin() {
    written_.clear();
    all_written_ = true;
    folder_ = OpenFolder(DriveFolder(settings_, drive_));
    unsigned fresh_mode = 0;
    if (SameFolder(DriveFolder(settings_, drive_), settings_.kit) ||
        (folder_ && ShowsIn(folder_.get(), settings_.kit, &fresh_mode))) {
      Finish(false);
      return false;
    }
    if (folder_ && fresh_mode != 0) {
      std::vector<std::string> names;
      for (const ManifestRecord& r : settings_.manifest) names.push_back(r.name);
      RemoveLeftovers(folder_.get(), names, fresh_mode);
    }
    return true;
  }

  // Checks each file of the manifest as it copies it; ends the program at the first bad file.
  void Verified() {
    for (const ManifestRecord& r : settings_.manifest) {
      RunCommand("attrib  -r " + r.name, settings_);
      // The check value comes from the bytes as they are copied, and only a copy whose bytes
      // passed goes into place.
      CopySource source;
      Copy(r.name, &source,
           [&r](const CopySource& read) { return StatusOf(r, read) == Status::kOk; });
      const Status status = StatusOf(r, source);
      Line("      " + r.name + "  " + std::string(StatusText(status)));
      if (status != Status::kOk) {
        // Only what this copy put on the disk is taken away again: a file of the user's that
        // was in the way stays.
        for (const std::string& name : written_) RemoveFromFolder(folder_.get(), name);
        Line("  Errors encountered - run aborted");
        const std::string aborted =
            "demo disk run aborted: " + r.name + ": " + std::string(StatusText(status));
        try {
          AskUntil("Press X ", "X");
        } catch (const ProgramExit& exit) {
          // A run that ends at the question (no keys left, the window closed) still failed.
          if (exit.status != 0) throw;
        }
        throw ProgramExit{kDemoRunAborted, aborted};
      }
    }
    Finish(Reached());
  }

  // Copies at once, trusting the verification of the first copy of this visit.
  void Quick() {
    for (const ManifestRecord& r : settings_.manifest) {
      Line("      " + r.name + "  OK");
      CopySource source;
      Copy(r.name, &source, {});
    }
    Finish(Reached());
  }

 private:
  void Copy(const std::string& name, CopySource* source, AcceptCopy accept) {
    const CommandContext context{folder_.get(), source, std::move(accept)};
    if (RunCommand(CopyCommand(name), settings_, context)) {
      written_.push_back(name);
    } else {
      all_written_ = false;
    }
  }

  // Whether every file of the manifest is now on the disk whole, put there by this copy.
  bool Reached() const {
    if (!all_written_) return false;
    for (const ManifestRecord& r : settings_.manifest) {
      if (!WholeInFolder(folder_.get(), r.name, r.length)) return false;
    }
    return true;
  }

  static void Finish(bool good) {
    if (good) {
      Line("      Copy made successfully");
      return;
    }
    Line("    Copy Failed - insufficient disk space or other error on floppy !");
    Line("    DO NOT USE THIS DISK AS A DEMO DISK! ");
    AskUntil("Press C to continue: ", "C");
  }

  const Settings& settings_;
  char drive_;
  Fd folder_;  // the drive's folder as opened for this copy; every change goes through it
  std::vector<std::string> written_;  // the files this copy created or replaced
  bool all_written_ = true;
};

}  // namespace

void RunDemoDiskMaker(const Settings& settings) {
  if (!AgreeToTerms()) return;
  DiskCopy disk(settings, AskDrive());
  std::string another = "Y";
  bool verified = false;
  while (UpperCase(another) == "Y") {
    for (int row = 15; row <= 25; ++row) PrintAt(row, 1, std::string(80, ' '));
    Locate(15, 1);
    // Later copies trust the first verified one; a copy refused before it began verified
    // nothing, so the next one verifies.
    if (disk.Begin()) {
      if (verified) {
        disk.Quick();
      } else {
        disk.Verified();
        verified = true;
      }
    }
    another.assign(1, ' ');
    while (UpperCase(another) != "Y" && UpperCase(another) != "N") {
      another = InputLine("      Make another copy? (Y/N) : ");
    }
    if (UpperCase(another) == "Y") {
      InputLine("      Please put a new formatted disk in the drive and press enter");
    }
  }
}

}  // namespace fs::menu
