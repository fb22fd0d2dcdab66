/*
 * Takes a program from its command line to its exit status. Launch parses the arguments, has the
 * backend made, runs the program through RunOnMachine and then writes what is left, the WAV file
 * and the recorded keys. The stages fail differently: a wrong command line gives 2, a backend that
 * cannot be made gives 1, and the run brings its own status. A file that could not be written
 * turns a status of 0 into 1 but never hides another status.
 */
#include "platform/host/launch.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/host/key_script.h"
#include "platform/host/png_writer.h"
#include "platform/host/read_real.h"
#include "platform/host/stop_watch.h"
#include "platform/machine.h"

namespace fs::platform {
namespace {

// Thrown by Parse and its helpers for a wrong command line; Launch catches it together with the
// script's own errors and returns 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A row of the help text and nothing more: Parse compares the option names itself, so a new option
// needs a row here and a branch there. A row with an empty name continues the help of the row
// above.
struct CommonOption {
  const char* name;
  const char* argument;
  const char* help;
};

constexpr CommonOption kCommonOptions[] = {
    {"--headless", "", "run without a window, on a virtual clock, with keys from --keys"},
    {"--keys", "SCRIPT", "type these keys: text, {Enter}, {F1}, {wait S}, {shot F.png} ..."},
    {"", "", "({expect TEXT}: TEXT must be on the screen there, else status 5)"},
    {"", "", "(--keys @FILE reads the script from FILE)"},
    {"--shot", "FILE.png", "save the screen as it is when the run ends"},
    {"--text", "FILE", "write the screen's text as it is when the run ends, a line a row"},
    {"--wav", "FILE.wav", "write the music into a WAV file"},
    {"--gif", "FILE.gif", "record the whole run as an animated GIF ({gif F.gif}...{gif}: a part)"},
    {"--seconds", "S", "end the run after S seconds of the program's clock (headless: 600)"},
    {"--overlay", "", "draw each sprite's number, box, direction and speed over shots and clips"},
    {"--record", "FILE", "write the keys pressed in the window as a script for --keys @FILE"},
    {"--help", "", "show this help"},
};

// Lists the common options first, then the program's own from `info`, and puts the program's own
// exit statuses between the common ones and those of the signals.
[[gnu::noinline]] void PrintHelp(const ProgramInfo& info) {
  std::printf("Usage: %s [options]\n", info.name.c_str());
  if (!info.summary.empty()) std::printf("%s\n", info.summary.c_str());
  std::printf("\nOptions:\n");
  auto line = [](const std::string& name, const std::string& argument, const std::string& help) {
    // Name and argument are joined first so that the padding covers both; a left part longer than
    // 20 characters pushes its help to the right.
    const std::string left = argument.empty() ? name : name + " " + argument;
    std::printf("  %-20s %s\n", left.c_str(), help.c_str());
  };
  for (const CommonOption& option : kCommonOptions) line(option.name, option.argument, option.help);
  for (const ExtraOption& option : info.extra) line(option.name, option.argument, option.help);
  std::printf(
      "\nExit status:\n"
      "  0  the program ended: it returned, the window was closed, the keys or the time ran out\n"
      "  1  a run-time error ended it, or the window or a file could not be made\n"
      "  2  the command line was wrong\n"
      "  3  the run ended while a library error's screen waited for C\n"
      "  4  headless: the program did not wait for %g seconds of real time and was stopped\n"
      "  5  the screen did not show what the key script's {expect TEXT} asked for\n",
      kStallSeconds);
  for (const auto& [status, meaning] : info.statuses) {
    std::printf("  %d  %s\n", status, meaning.c_str());
  }
  std::printf(
      "  130, 143  Ctrl+C (SIGINT), SIGTERM ended it (a second Ctrl+C ends it at once)\n"
      "An error that ends a run is also written on standard error.\n"
      "\nKeys of the window (they never reach the program):\n"
      "  F9         show or hide each sprite's number, speed, box and direction\n"
      "  F10        pause, then step one frame a press; Shift+F10 or Pause runs on\n"
      "  F11        start or stop a clip fsclip-001.gif ... in the current folder\n"
      "  F12        save the screen as fsshot-001.png ... in the current folder\n"
      "  Alt+Enter  switch between full screen and the window\n");
}

// Unlike the script's waits and seed, this refuses 0 and has no upper limit.
double ReadSeconds(const std::string& text) {
  const std::optional<double> read = ReadReal(text);
  const double value = read.value_or(0);
  if (!read || !std::isfinite(value) || value <= 0) {
    throw UsageError("--seconds needs a number of seconds above 0, not \"" + text + "\"");
  }
  return value;
}

std::string ReadScript(const std::string& value) {
  // Without a leading @ the value is the script itself. A script given directly that must begin by
  // typing @ can start with {key 64}.
  if (value.empty() || value.front() != '@') return value;
  const std::string path = value.substr(1);
  // Read as plain bytes; the line breaks of the file, with or without a carriage return, are
  // dropped later by ParseKeyScript.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read the key script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes through the arguments once. An option given twice keeps its last value, and --help does not
// stop the loop, so a wrong option after it is still an error. The key script is read only after
// the loop.
[[gnu::noinline]] RunOptions Parse(int argc, char** argv, const ProgramInfo& info) {
  RunOptions options;
  options.title = info.name;
  std::optional<std::string> keys;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inline_value;
    // Splits at the first '=' and only in arguments that begin with "--", so --keys=a=b gives the
    // value "a=b".
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // Called at most once per option, since it moves i on to the next argument. That argument is
    // taken whatever it looks like, even if it begins with "--".
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    // Refuses --headless=1, which would otherwise lose its value without a word.
    auto flag = [&] {
      if (inline_value) throw UsageError(arg + " takes no value");
    };
    if (arg == "--help" || arg == "-h") {
      flag();
      options.help = true;
    } else if (arg == "--headless") {
      flag();
      options.headless = true;
    } else if (arg == "--keys") {
      // Kept as text for now: with --keys given twice only the last script is read and parsed.
      keys = value();
    } else if (arg == "--shot") {
      options.shot_path = value();
    } else if (arg == "--overlay") {
      flag();
      options.overlay = true;
    } else if (arg == "--text") {
      options.text_path = value();
    } else if (arg == "--wav") {
      options.wav_path = value();
    } else if (arg == "--gif") {
      options.gif_path = value();
    } else if (arg == "--record") {
      options.record_path = value();
    } else if (arg == "--seconds") {
      options.seconds = ReadSeconds(value());
    } else {
      // The program's own options come after the common ones, so they cannot replace one of those.
      const ExtraOption* extra = nullptr;
      for (const ExtraOption& option : info.extra) {
        if (option.name == arg) extra = &option;
      }
      if (extra == nullptr) throw UsageError("unknown option " + arg);
      std::string given;
      if (extra->argument.empty()) {
        flag();
      } else {
        given = value();
      }
      // `apply` runs while the arguments are still being read, so its effect stands even if a
      // later argument is wrong. An option without an `apply` function is refused rather than
      // called, as calling an empty std::function would throw.
      if (!extra->apply || !extra->apply(given)) {
        throw UsageError(given.empty() ? arg + " is refused"
                                       : "bad value for " + arg + ": " + given);
      }
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (options.headless && !options.record_path.empty()) {
    throw UsageError(
        "--record records the keys typed in the window; it does not go with --headless");
  }
  if (keys) options.script = ParseKeyScript(ReadScript(*keys));
  return options;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closed before the test, because buffered text may fail to reach the file only now. A file that
  // could not be opened also shows as a failed stream here.
  out.close();
  return static_cast<bool>(out);
}

// The program's run on its machine. Launch, below it on the stack, and this are kept small
// (what else they do is not inlined): a page's every sleep leaves and re-enters each
// function on the stack (Asyncify), at a cost that grows with the function's size.
[[gnu::noinline]] int RunOnMachine(HostBackend& backend, const RunOptions& options,
                                   const char* name, const std::function<void()>& main) {
  int status = 0;
  // Lives outside the try block because the last screen is read from it after the handlers. It
  // stays empty if its constructor throws, and then no screenshot or text is written.
  std::optional<Machine> machine;
  try {
    machine.emplace(backend);
    main();
    // The program returned by itself; what is left of the script is still judged, and a
    // ProgramExit from here lands in the handler below like one from the program.
    backend.session().FinishScript();
  } catch (const ProgramExit& e) {
    // Not an error in itself: a status of 0 is an ordinary early end.
    status = e.status;
    if (!e.message.empty()) std::fprintf(stderr, "%s: %s\n", name, e.message.c_str());
    if (status == 0 && machine) {
      // The run ended early (a key wait with no key left, the time limit): what the
      // script still expects is judged on the screen as the run left it.
      try {
        backend.session().FinishScript();
      } catch (const ProgramExit& failed) {
        status = failed.status;
        std::fprintf(stderr, "%s: %s\n", name, failed.message.c_str());
      }
    }
  } catch (const BasicError& e) {
    // Handled apart from other exceptions so that the message can carry the error number.
    std::fprintf(stderr, "%s: %s (error %d)\n", name, e.what(), e.number());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    status = 1;
  }
  if (machine) backend.Ended(machine->CurrentFrame());
  if (!options.shot_path.empty() && machine) {
    if (!WritePng(options.shot_path, backend.session().ShownFrame())) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s\n", name, options.shot_path.c_str());
      // Keeps the status that tells more: a run that failed an {expect} with 5 still returns 5
      // when its screenshot fails too.
      if (status == 0) status = 1;
    }
  }
  // A file not written counts among the session's output failures.
  if (!options.text_path.empty() && machine) backend.session().WriteText(options.text_path);
  backend.session().CloseClips(backend.NowMicros());  // while the screen is still there
  return status;
}

}  // namespace

// Returns 2 or 1 before the program has run at all, and 0 for --help without making a backend, so
// help needs no window.
int Launch(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main,
           const BackendMaker& make) {
  const char* name = info.name.c_str();
  RunOptions options;
  // Apart from the try block below because the status differs: here the user's command line is at
  // fault.
  try {
    options = Parse(argc, argv, info);
    if (options.help) {
      PrintHelp(info);
      return 0;
    }
  } catch (const std::exception& e) {  // UsageError, KeyScriptError
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name, e.what(), name);
    return 2;
  }

  std::unique_ptr<HostBackend> backend;
  try {
    // The maker takes its options by value, so `options` is still whole for the run and the
    // recording.
    backend = make(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    if (!options.headless) std::fprintf(stderr, "(--headless runs without a window)\n");
    return 1;
  }

  backend->session().SetOverlay(options.overlay);
  CatchStopSignals();
  // Declared after `backend` and so destroyed before it: both callbacks hold a reference to that
  // pointer.
  const StopWatch stop_watch(
      info.name, [&backend] { backend->LookWhileBusy(); }, [&backend] { backend->WakeFromWait(); });
  const int status = RunOnMachine(*backend, options, name, main);

  backend->CloseWav();
  // Read after the run, since RunOnMachine leaves a failed text file to this count and does not
  // put it into its status.
  int failures = backend->session().output_failures();
  // Reached however the run ended, so the keys typed before a run-time error are kept and can be
  // played again.
  if (!options.record_path.empty() &&
      !WriteText(options.record_path,
                 backend->session().RecordedScript(backend->StartSecondsSinceMidnight()))) {
    std::fprintf(stderr, "%s: cannot write %s\n", name, options.record_path.c_str());
    ++failures;
  }
  // With status 0 and two failed files the result is 1; with status 3 it stays 3.
  return failures > 0 && status == 0 ? 1 : status;
}

}  // namespace fs::platform
