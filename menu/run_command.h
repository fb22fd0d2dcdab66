// The few DOS command lines the demo-disk maker runs, carried out on the file system
// directly: no shell is started.
#pragma once

#include <string_view>

#include "menu/drive.h"
#include "menu/settings.h"

namespace fs::menu {

// Carries out one command line of these forms, and refuses every other line:
//   copy NAME D:\NAME | attrib +r D:\NAME   copy to a drive, then make the copy read-only
//   attrib  -r NAME                          make a kit file writable again
//   attrib +r D:\NAME                        make a file on a drive read-only
// NAME is an 8.3 file name (in the kit folder without a drive); D is A or B (either case).
// Read-only means without write permission. On a drive no link is followed, a copy is in
// place only once it is whole (CopyToFolder), and a copy that fails leaves the file in its
// way unmarked. Prints nothing; true when the line was of one of these forms and every step
// of it succeeded.
//
// The caller of a line that names a drive may hand over that drive's folder as it opened it
// for one copy, and for a copy what its source turned out to be and whether it may go into
// place (CopyToFolder).
struct CommandContext {
  int drive_folder = -1;
  CopySource* source = nullptr;
  AcceptCopy accept;
};
bool RunCommand(std::string_view line, const Settings& settings,
                const CommandContext& context = {});

}  // namespace fs::menu
