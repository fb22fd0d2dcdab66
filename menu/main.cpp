// fsmenu: order the kit and make demonstration disks.
#include "menu/fsmenu.h"
#include "platform/host/program.h"

int main(int argc, char** argv) {
  // The two option handlers and the menu lambda hold this object by reference, so it has to live
  // until RunProgram returns. Through session.settings, what the options set reaches the printing
  // of the order form and the demo-disk maker.
  fs::menu::Session session;
  fs::platform::ProgramInfo info;
  info.name = "fsmenu";
  info.summary = "FunSprite distribution utility: order form and demo-disk maker";
  info.extra = {
      {"--lpt", "N=PATH", "print LPTN: (N 1..4) to PATH, a file or device (default LPTN.TXT)",
       [&](const std::string& value) { return fs::menu::SetPortOption(session.settings, value); }},
      {"--drive", "D=PATH", "use folder PATH as floppy drive D: (A or B; default folder A or B)",
       [&](const std::string& value) { return fs::menu::SetDriveOption(session.settings, value); }},
  };
  info.statuses = {{fs::menu::kDemoRunAborted,
                    "a kit file failed the demo disk's check and the run was aborted"}};
  return fs::platform::RunProgram(argc, argv, info, [&] { fs::menu::RunFsMenu(session); });
}
