/*
 * Connects a run to its key script and its output files, on a clock that the caller passes in.
 * DeliverDue is the centre: it brings the clips up to the new moment, offers the typed keys still
 * held, then lets the player hand on script items. A Recorder stands between those keys and the
 * program's sink and notes the ones taken. Output that cannot be written is reported and counted
 * in output_failures_ while the run goes on, but a failed expectation or an {exit} leaves by
 * throwing ProgramExit.
 */
#include "platform/host/session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/host/png_writer.h"
#include "platform/host/screen_text.h"
#include "platform/host/stop_watch.h"

namespace fs::platform {

// 0 means no limit, so a positive time too short to count, such as 0.0000001 s, is raised to 1
// microsecond. Huge values are clamped before llround could overflow, at a quarter of the range,
// which leaves room for sums.
int64_t TimeLimitMicros(double seconds) {
  constexpr int64_t kFarEnd = std::numeric_limits<int64_t>::max() / 4;
  if (seconds <= 0) return 0;
  if (seconds >= static_cast<double>(kFarEnd) / 1e6) return kFarEnd;
  return std::max<int64_t>(1, std::llround(seconds * 1e6));
}

double LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto whole = std::chrono::system_clock::from_time_t(t);
  const double fraction = std::chrono::duration<double>(now - whole).count();
  const double seconds =
      local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
  // Whole microseconds are what the six decimals of a recorded {seed} can hold, so the value
  // survives being written out. The max above covers a to_time_t that rounds up, which would make
  // the fraction negative.
  return std::round(seconds * 1e6) / 1e6;
}

// Passes keys on to the program's sink and records the ones it takes.
class HostSession::Recorder : public KeySink {
 public:
  Recorder(HostSession& session, KeySink& keys, int64_t at)
      : session_(session), keys_(keys), at_(at) {}
  bool PushKey(uint16_t code) override {
    // A refused key is not recorded; it enters the recording once, when a later offer succeeds.
    if (!keys_.PushKey(code)) return false;
    // To the microsecond of the program's clock: a key a moment earlier could be taken
    // a frame earlier, and the replay would part from the run.
    if (session_.record_) session_.recording_.Add(at_, code);
    return true;
  }
  // ScriptPlayer::Deliver asks this before it hands on an expectation or a text, so it must answer
  // for the program's real sink.
  bool HasKey() const override { return keys_.HasKey(); }
  bool WaitsItsTurn(uint16_t code) const override { return keys_.WaitsItsTurn(code); }

 private:
  HostSession& session_;
  KeySink& keys_;
  int64_t at_;
};

HostSession::HostSession(std::vector<KeyScriptItem> script, const std::string& wav_path,
                         int sample_rate, bool record, const std::string& gif_path)
    : player_(std::move(script)), wav_path_(wav_path), sample_rate_(sample_rate), record_(record) {
  if (!wav_path_.empty() && !wav_.Open(wav_path_, sample_rate_)) {
    throw std::runtime_error("cannot create " + wav_path_);
  }
  if (!gif_path.empty() && !run_clip_.Open(gif_path)) {
    throw std::runtime_error("cannot create " + gif_path);
  }
}

Frame HostSession::CurrentFrame() const {
  return source_ != nullptr ? source_->CurrentFrame() : presented_;
}

// With the overlay on, the frame lies in overlay_'s buffers and lasts only until the next Draw, so
// use it up before calling this again.
Frame HostSession::ShownFrame() {
  const Frame frame = CurrentFrame();
  return overlay_on_ ? overlay_.Draw(frame) : frame;
}

bool HostSession::WriteShot(const std::string& path) {
  if (WritePng(path, ShownFrame())) return true;
  std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
  ++output_failures_;
  return false;
}

bool HostSession::WriteText(const std::string& path) {
  // Read from the frame without the overlay, whose lines and labels would spoil the cells they
  // cross.
  const std::string text = ScreenTextFile(ScreenText(CurrentFrame()));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so the test after it also catches a write that fails
  // only then.
  out.close();
  if (out) return true;
  std::fprintf(stderr, "cannot write the screen's text into %s\n", path.c_str());
  ++output_failures_;
  return false;
}

// Returns quietly when the text is found, and otherwise ends the run with kExpectationStatus. An
// expectation that was not reached fails without a search, even if the screen happens to show its
// text.
void HostSession::Judge(const KeyScriptItem& expectation, bool reached) {
  const std::vector<std::string> rows = ScreenText(CurrentFrame());
  const std::string shown =
      "{expect " +
      (expectation.row > 0 ? "row " + std::to_string(expectation.row) + " " : std::string()) +
      expectation.text + "}";
  std::string fault;
  if (!reached) {
    fault = " was not reached: the run ended before the keys before it were typed";
  } else if (expectation.row > 0) {
    const auto row = static_cast<size_t>(expectation.row);
    // Rows count from 1 in a script, so row 3 is rows[2]; a row below the screen's last fails
    // instead of reading past the end.
    if (row <= rows.size() && rows[row - 1].find(expectation.text) != std::string::npos) return;
    fault = " failed: text row " + std::to_string(row) + " does not show it";
  } else {
    for (const std::string& row : rows) {
      if (row.find(expectation.text) != std::string::npos) return;
    }
    fault = " failed: the screen does not show it";
  }
  std::string message =
      "key script, character " + std::to_string(expectation.at + 1) + ": " + shown + fault;
  // The screen's rows down to the last that shows something, numbered from 1.
  size_t last = rows.size();
  while (last > 0 && rows[last - 1].empty()) --last;
  message += "\nthe screen's text rows:";
  for (size_t i = 0; i < last; ++i) {
    // Numbers are padded to three places, "7" with two blanks; the min keeps the unsigned
    // subtraction from wrapping on longer ones.
    const std::string number = std::to_string(i + 1);
    message +=
        "\n" + std::string(3 - std::min<size_t>(3, number.size()), ' ') + number + " |" + rows[i];
  }
  if (last == 0) message += " (none shows any text)";
  throw ProgramExit{kExpectationStatus, message};
}

void HostSession::FinishScript() {
  player_.Finish([this](const KeyScriptItem& item, bool reached) { Judge(item, reached); });
}

void HostSession::DeliverDue(int64_t now, KeySink& keys, bool waiting) {
  // Must come before any key is handed on: the clips need the screen that stood until now, with
  // its own moment.
  CatchUp(now);
  if (held_count_ > 0) DeliverTyped(now, keys);
  // Most looks come between two items: then there is nothing to hand on.
  // A due key that the buffer refuses waits without being offered.
  if (!player_.Due(now) || player_.Refused(keys) || player_.BlockRefused(keys)) {
    // Due is false once {exit} was reached, so a further call ends the run here again.
    if (player_.ExitReached()) throw ProgramExit{0};
    return;
  }
  Recorder recorder(*this, keys, now);
  player_.Deliver(
      now, recorder,
      [this, now](const KeyScriptItem& item) {
        if (item.kind == KeyScriptItem::Kind::kExpect) {
          Judge(item);
        } else if (item.kind == KeyScriptItem::Kind::kText) {
          WriteText(item.path);
        } else if (item.kind == KeyScriptItem::Kind::kShot) {
          WriteShot(item.path);
        } else if (!item.path.empty()) {
          // A clip item with a path starts a clip, and one without ends the clip that is open.
          if (!StartClip(item.path, now)) {
            std::fprintf(stderr, "cannot create the clip %s\n", item.path.c_str());
            ++output_failures_;
          }
        } else if (clip_open()) {
          Finish(clip_, now);
        }
      },
      waiting);
  if (player_.ExitReached()) throw ProgramExit{0};
}

void HostSession::DeliverTyped(int64_t now, KeySink& keys) {
  Recorder recorder(*this, keys, now);
  while (held_count_ > 0) {
    const uint16_t code = held_[held_head_];
    // A key that must wait its turn stops the loop, so those behind it cannot overtake it. A key
    // refused for any other reason is dropped, or it would hold up the rest.
    if (!recorder.PushKey(code) && keys.WaitsItsTurn(code)) return;
    held_head_ = (held_head_ + 1) % kHeldKeys;
    --held_count_;
  }
}

// The clock moves only while the program waits, and the program cannot draw in a wait:
// when the clock has moved, the screen now is the one shown since it last stood.
void HostSession::CatchUp(int64_t now) {
  if (now == clip_clock_) return;
  if (run_clip_.is_open() || clip_.is_open()) {
    const Frame frame = ShownFrame();
    // Stamped with the moment the clock last stood at, not with now: when it moves from 1000 to
    // 5000, this screen is the one shown from 1000 on.
    run_clip_.Capture(frame, clip_clock_);
    clip_.Capture(frame, clip_clock_);
  }
  clip_clock_ = now;
}

bool HostSession::StartClip(const std::string& path, int64_t now) {
  CatchUp(now);
  // A clip still open is finished first, after CatchUp has given it its last screen, and only then
  // is the writer opened on the new path.
  if (clip_open()) Finish(clip_, now);
  if (!clip_.Open(path)) return false;
  clip_.Capture(ShownFrame(), now);
  return true;
}

bool HostSession::StopClip(int64_t now) {
  CatchUp(now);
  return clip_open() && Finish(clip_, now);
}

bool HostSession::Finish(GifWriter& clip, int64_t now) {
  // Copied before Close, so the message does not depend on what Close leaves in the writer.
  const std::string path = clip.path();
  if (clip.Close(now)) return true;
  std::fprintf(stderr, "cannot write the clip %s\n", path.c_str());
  ++output_failures_;
  return false;
}

void HostSession::CloseClips(int64_t now) {
  CatchUp(now);
  // What the program drew last, at the very end, shows too.
  const Frame frame = ShownFrame();
  for (GifWriter* clip : {&clip_, &run_clip_}) {
    if (!clip->is_open()) continue;
    // Captured here as well because CatchUp does nothing when the clock has not moved, and
    // otherwise stamps the frame with the earlier moment.
    clip->Capture(frame, now);
    Finish(*clip, now);
  }
}

// Returns false when the key is lost: refused for good, or no room left to hold it. While older
// keys are held, a new one goes behind them without being offered, which keeps the typing order.
bool HostSession::Type(KeySink& keys, uint16_t code, int64_t at) {
  if (held_count_ == 0) {
    if (Recorder(*this, keys, at).PushKey(code)) return true;
    if (!keys.WaitsItsTurn(code)) return false;
  }
  if (held_count_ == kHeldKeys) return false;
  held_[(held_head_ + held_count_) % kHeldKeys] = code;
  ++held_count_;
  return true;
}

void HostSession::EndRun(int64_t at) {
  // Noted before the throw, so that a recorded script ends with the same wait and an {exit}.
  recording_.End(at);
  throw ProgramExit{0};
}

void HostSession::WriteWav(const int16_t* samples, size_t count) {
  if (wav_.is_open() && !wav_.Write(samples, count)) CloseWav();
}

// Stretches where nothing sounded, which the core does not render, become silence.
void HostSession::PadWavTo(int64_t micros) {
  static constexpr std::array<int16_t, 1024> kSilence{};
  // The sample count the file should have by then: 1500000 microseconds at 44100 Hz make 66150.
  // With 64000 written, the loop adds 1024, 1024 and 102; a file already that long gets nothing.
  const auto at = static_cast<uint64_t>(micros) * static_cast<uint64_t>(sample_rate_) / 1000000;
  while (wav_.is_open() && wav_.samples() < at) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(at - wav_.samples(), kSilence.size()));
    if (!wav_.Write(kSilence.data(), n)) break;
  }
}

bool HostSession::CloseWav() {
  // With no file open there is nothing to fail, so calling this again is harmless.
  if (!wav_.is_open()) return true;
  if (wav_.Close()) return true;
  std::fprintf(stderr, "cannot write %s\n", wav_path_.c_str());
  ++output_failures_;
  return false;
}

}  // namespace fs::platform
