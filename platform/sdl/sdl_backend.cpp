#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/code_page.h"
#include "platform/host/png_writer.h"
#include "platform/host/stop_watch.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/window_place.h"

namespace fs::platform {
SdlBackend::SdlBackend(RunOptions options)
    : title_(std::move(options.title)),
      place_file_(std::move(options.place_file)),
      session_(std::move(options.script), options.wav_path, kSampleRate,
               !options.record_path.empty(), options.gif_path) {
  // Ctrl+C and SIGTERM are the launcher's (stop_watch.h), which stops a busy program too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  WindowPlace place = SdlScreen::Centred();
  if (!place_file_.empty()) place = ReadWindowPlace(place_file_).value_or(place);
  try {
    screen_ = std::make_unique<SdlScreen>(title_, place);
  } catch (...) {
    SDL_Quit();
    throw;
  }
  SDL_StartTextInput();
  SDL_AddEventWatch(&SdlBackend::NoteQueued, this);
  held_.reserve(32);
  audio_ = std::make_unique<SdlAudio>(kSampleRate);
  gamepads_ = std::make_unique<Gamepads>();
  counter_rate_ = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
  counter_start_ = SDL_GetPerformanceCounter();
  start_seconds_ = session_.Seed(LocalSecondsSinceMidnight());
  limit_ = TimeLimitMicros(options.seconds);
}

SdlBackend::~SdlBackend() {
  SDL_DelEventWatch(&SdlBackend::NoteQueued, this);
  KeepPlace();
  gamepads_.reset();
  audio_.reset();
  screen_.reset();
  SDL_Quit();
}

// Called as the event is queued, before it is: a poll that comes between takes it at the
// next one that finds the note.
int SdlBackend::NoteQueued(void* self, SDL_Event*) {
  static_cast<SdlBackend*>(self)->events_queued_.store(true, std::memory_order_release);
  return 0;
}

bool SdlBackend::has_audio() const { return audio_->open(); }

AudioStream::Stats SdlBackend::audio_stats() const { return audio_->stats(); }

int64_t SdlBackend::NowMicros() { return clock_.now(); }

int64_t SdlBackend::WallMicros() const {
  const uint64_t counts = SDL_GetPerformanceCounter() - counter_start_;
  return static_cast<int64_t>(counts / counter_rate_ * 1000000 +
                              counts % counter_rate_ * 1000000 / counter_rate_);
}

SdlBackend::Wake::Wake() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SdlBackend::Wake::~Wake() {
  if (fd_ >= 0) close(fd_);
}

void SdlBackend::Wake::Set() const {
  const uint64_t one = 1;
  if (fd_ >= 0 && write(fd_, &one, sizeof one) < 0) {
    // Already set: the sleep ends all the same.
  }
}

void SdlBackend::Wake::Clear() const {
  uint64_t count = 0;
  if (fd_ >= 0 && read(fd_, &count, sizeof count) < 0) {
    // Not set.
  }
}

void SdlBackend::Present(const Frame& frame) {
  const std::lock_guard lock(sdl_mutex_);
  session_.Presented(frame);
  screen_->Show(session_.overlay() ? session_.ShownFrame() : frame);
}

bool SdlBackend::WantsPresent() { return screen_->WantsPresent(); }

void SdlBackend::Push(KeySink& keys, uint16_t code) {
  // Keys reach the program only while it waits, when its clock moves; one that comes
  // while it is busy is held until its next wait. So each key has a moment on the
  // program's clock before which no read of the program could have seen it, and a
  // replay that hands it over at that moment gives the same run.
  if (!in_wait_) {
    held_.push_back(code);
    return;
  }
  // In a wait, a key comes after every read the program made at the moment the wait
  // began: if the clock has not moved yet, it moves a microsecond for the key.
  if (clock_.now() == wait_start_ && (wait_until_ < 0 || clock_.now() < wait_until_)) {
    clock_.MoveTo(clock_.now() + 1);
    event_time_ = clock_.now();
  }
  // A key pressed while the buffer is full is lost, as on the PC.
  session_.Type(keys, code, event_time_);
}

void SdlBackend::HandleKeyDown(const SDL_Event& event, KeySink& keys) {
  const bool repeat = event.key.repeat != 0;
  const KeyPress press = MapKeyDown(event.key.keysym.sym, event.key.keysym.mod);
  switch (press.action) {
    case KeyPress::Action::kKey:
      Push(keys, press.code);
      return;
    case KeyPress::Action::kToggleFullScreen:
      if (!repeat) {
        SDL_Window* window = screen_->window();
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      return;
    case KeyPress::Action::kScreenshot:
      if (!repeat) SaveScreenshot();
      return;
    case KeyPress::Action::kClip:
      if (!repeat) ToggleClip();
      return;
    case KeyPress::Action::kOverlay:
      if (!repeat) {
        session_.SetOverlay(!session_.overlay());
        screen_->Show(session_.ShownFrame());
      }
      return;
    case KeyPress::Action::kStep:
      if (paused_) {
        ++steps_;
      } else {
        paused_ = true;
      }
      ShowTitle(true);
      return;
    case KeyPress::Action::kRunOn:
      if (!repeat) paused_ = !paused_;
      steps_ = 0;
      ShowTitle(true);
      return;
    case KeyPress::Action::kNone:
      return;
  }
}

void SdlBackend::Handle(const SDL_Event& event, KeySink& keys) {
  switch (event.type) {
    case SDL_QUIT:
      session_.EndRun(clock_.now());
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        session_.EndRun(clock_.now());
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen_->Resized();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_->Redraw();
      }
      if (event.window.event == SDL_WINDOWEVENT_MOVED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        KeepPlace();
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      screen_->ResetRenderer();
      return;
    case SDL_KEYDOWN:
      HandleKeyDown(event, keys);
      return;
    case SDL_TEXTINPUT:
      // The keyboard's text is UTF-8; the program's characters, like the font, are code
      // page 437's ("ë" is 137). A character the code page lacks is not typed.
      for (const char c : Cp437FromUtf8(event.text.text)) Push(keys, static_cast<unsigned char>(c));
      return;
    default:
      gamepads_->Handle(event, WallMicros(), [&](uint16_t code) { Push(keys, code); });
      return;
  }
}

void SdlBackend::CheckClock() {
  if (title_note_until_ >= 0 && WallMicros() >= title_note_until_) {
    title_note_until_ = -1;
    title_note_.clear();
  }
  ShowTitle(false);
  if (limit_ > 0 && clock_.now() >= limit_) session_.EndRun(limit_);
}

void SdlBackend::Poll(KeySink& keys) {
  const std::lock_guard lock(sdl_mutex_);
  event_time_ = clock_.now();
  // Asking the display for events costs a dozen system calls: a program that polls
  // thousands of times a second asks every few milliseconds (keys wait for its next wait
  // anyway, and a wait asks at once).
  if (const int64_t wall = WallMicros(); wall - last_pump_ >= kPumpMicros) {
    last_pump_ = wall;
    last_sdl_pump_ = wall;
    SDL_PumpEvents();
  }
  if (events_queued_.exchange(false, std::memory_order_acquire)) {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(event, keys);
    }
  }
  gamepads_->Repeat(WallMicros(), keys.HasKey() || !held_.empty(),
                    [&](uint16_t code) { Push(keys, code); });
  session_.Deliver(event_time_, keys, in_wait_);
  CheckClock();
}

void SdlBackend::WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) {
  const std::lock_guard lock(sdl_mutex_);
  if (paused_) HoldWhilePaused(keys);
  struct InWait {
    bool& flag;
    explicit InWait(bool& f) : flag(f) { flag = true; }
    ~InWait() { flag = false; }
  } in_wait(in_wait_);
  wait_start_ = clock_.now();
  wait_until_ = until;
  event_time_ = clock_.now();
  for (uint16_t code : held_) Push(keys, code);
  held_.clear();
  clock_.Wait(*this, session_, until, wake_on_key, keys, limit_);
}

void SdlBackend::Sleep(int64_t micros, bool wake_on_key) {
  if (title_note_until_ >= 0) {
    micros = std::min(micros, std::max<int64_t>(0, title_note_until_ - WallMicros()));
  }
  if (const int64_t repeat = gamepads_->NextRepeat(); repeat >= 0) {
    micros = std::min(micros, std::max<int64_t>(0, repeat - WallMicros()));
  }
  if (micros <= 0) return;
  audio_->Idle();
  // A short wait that no key ends, such as a frame's, sleeps without asking the display:
  // what came meanwhile is taken as it ends, before the program could have seen it.
  bool woken = false;
  if (!wake_on_key && micros <= kBlindSleepMicros) {
    ProgramSleeps(micros);
    woken = screen_->WaitForEvents(micros, wake_.fd(), false);
    // The next poll asks, unless the display has surely sent nothing.
    const int64_t wall = WallMicros();
    const bool quiet = wall - last_sdl_pump_ < kQuietPumpMicros && !gamepads_->any_open() &&
                       !screen_->DisplayMayHaveEvents();
    last_pump_ = quiet ? wall : -kPumpMicros;
  } else {
    micros = std::min<int64_t>(micros, 1000000);
    ProgramSleeps(micros);
    woken = screen_->WaitForEvents(micros, wake_.fd(), true);
    last_pump_ = last_sdl_pump_ = WallMicros();
  }
  ProgramWakes();
  if (woken) wake_.Clear();
}

// Paused (F10): the program is held at the start of its wait, which ends its frame, until
// F10 lets one more frame run or Shift+F10 lets it run on. The time held does not count on
// its clock; keys typed meanwhile reach it afterwards, in order.
void SdlBackend::HoldWhilePaused(KeySink& keys) {
  if (steps_ > 0) {
    --steps_;
    return;
  }
  const int64_t start = WallMicros();
  screen_->Show(session_.ShownFrame());
  ShowTitle(true);
  while (paused_ && steps_ == 0) {
    TakeStop();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) != 0) {
      event_time_ = clock_.now();
      Handle(event, keys);
    }
  }
  if (steps_ > 0) --steps_;
  clock_.Forgive(WallMicros() - start);
  ShowTitle(true);
}

// The program is busy in a loop of its own and takes no events: the close button is
// looked for here, while the program is known to be outside SDL (it holds sdl_mutex_
// whenever it is inside). The events stay queued for the program.
void SdlBackend::LookWhileBusy() {
  const std::unique_lock lock(sdl_mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  SDL_PumpEvents();
  std::array<SDL_Event, 64> events;
  const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT,
                               SDL_QUIT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; ++i) {
    const SDL_Event& event = events[static_cast<size_t>(i)];
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      RequestStop(kWindowClosed);
    }
  }
}

// Any event ends the event wait; the poll after it takes the stop.
void SdlBackend::WakeFromWait() {
  wake_.Set();
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

int SdlBackend::SampleRate() { return audio_->open() || session_.wav_open() ? kSampleRate : 0; }

void SdlBackend::QueueAudio(const int16_t* samples, size_t count) {
  // Both keep to the program's clock: what was silent there is silent in them.
  audio_->Queue(samples, count, clock_.now());
  session_.PadWavTo(clock_.now());
  session_.WriteWav(samples, count);
}

// A run that is killed keeps the place of the last move.
void SdlBackend::KeepPlace() {
  if (place_file_.empty() || screen_ == nullptr) return;
  SDL_Window* window = screen_->window();
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  WindowPlace place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  WriteWindowPlace(place_file_, place);
}

void SdlBackend::SetTitleNote(const std::string& note) {
  title_note_ = note;
  title_note_until_ = WallMicros() + 2000000;
  ShowTitle(true);
}

// A note for two seconds, else that a clip records (for as long as it does).
void SdlBackend::ShowTitle(bool changed) {
  const bool noted = !title_note_.empty();
  const bool recording = !noted && session_.clip_open();
  if (!changed && noted == title_noted_ && recording == title_recording_) return;
  title_noted_ = noted;
  title_recording_ = recording;
  std::string title = title_;
  if (noted) title += " - " + title_note_;
  if (recording) title += " - recording " + session_.clip_path() + " (F11 stops)";
  if (paused_) title += " - paused: F10 steps a frame, Shift+F10 runs on";
  SDL_SetWindowTitle(screen_->window(), title.c_str());
}

void SdlBackend::SaveScreenshot() {
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "fsshot-%03d.png", n);
    std::error_code error;
    if (std::filesystem::exists(name, error) || error) continue;
    SetTitleNote(WritePng(name, session_.CurrentFrame()) ? std::string("Saved ") + name
                                                         : std::string("Cannot save ") + name);
    return;
  }
  SetTitleNote("Cannot save a screenshot");
}

void SdlBackend::ToggleClip() {
  if (session_.clip_open()) {
    const std::string name = session_.clip_path();
    SetTitleNote(session_.StopClip(event_time_) ? "Saved " + name : "Cannot save " + name);
    return;
  }
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "fsclip-%03d.gif", n);
    std::error_code error;
    if (std::filesystem::exists(name, error) || error) continue;
    if (session_.StartClip(name, event_time_)) {
      ShowTitle(true);
    } else {
      SetTitleNote(std::string("Cannot record ") + name);
    }
    return;
  }
  SetTitleNote("Cannot record a clip");
}

}  // namespace fs::platform
