// What a run is asked for, from the command line to the backend that hosts it. Each field's
// default is what a program run with no options gets; an empty path asks for no file.
#pragma once

#include <string>
#include <vector>

#include "platform/host/key_script.h"

namespace fs::platform {

// The time limit of a headless run that gives none: its clock moves only in waits, and a
// program that never ends must still end.
inline constexpr double kHeadlessSeconds = 600;

// A headless run whose program has not waited for this long of real time is stopped
// (exit status 4): its clock moves only in waits, so its time limit would never come.
inline constexpr double kStallSeconds = 10;

struct RunOptions {
  std::string title;                  // the program's name: the window's title, messages
  bool help = false;                  // --help: print the options and run nothing
  bool headless = false;              // no window and no sound device, a virtual clock
  std::vector<KeyScriptItem> script;  // --keys, read
  // --seconds: the run ends after this long on the program's clock; 0: headless at
  // kHeadlessSeconds, in a window or a page never.
  double seconds = 0;
  std::string shot_path;    // --shot: the screen as the run ends, as PNG
  std::string text_path;    // --text: the screen's text as the run ends
  bool overlay = false;     // --overlay: the sprites' overlay over shots and clips
  std::string wav_path;     // --wav: the music that played
  std::string gif_path;     // --gif: the whole run as a GIF clip
  std::string record_path;  // --record: the keys typed in the window, as a key script
  // Headless: real seconds without a wait that stop the run; 0: never.
  double stall_seconds = kStallSeconds;
  std::string place_file;  // window: opens where this file says and keeps its place there
};

}  // namespace fs::platform
