// The platform core: screen, palette, text cursor, key buffer, music queue, events and
// clock of one program. A backend moves data in and out; the free functions of
// screen.h, text.h, keys.h, timer.h and sound.h act on the current machine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/backend.h"
#include "platform/music.h"
#include "platform/screen.h"

namespace fs::platform {

class Machine : public KeySink, public FrameSource {
 public:
  static constexpr int kKeyBufferSize = 15;  // the PC's BIOS buffer is full at 15 keys
  static constexpr int kFunctionKeys = 12;

  explicit Machine(Backend& backend);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the free functions use; set while a Machine exists (the newest one).
  static Machine& Current();
  static bool HasCurrent();

  Backend& backend() { return backend_; }

  // --- between two operations: events, input, sound, presentation ------------------
  // Called at the start of every operation; delivers due events unless one is running.
  void Tick();
  // Runs the handlers that are due (play and function-key events).
  void DeliverEvents();

  // --- screen --------------------------------------------------------------------
  void SetMode(int mode);
  int mode() const { return mode_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void ClearScreen();
  void SetPalette(int attribute, long rgb);
  void ResetPalette();
  long GetPalette(int attribute) const;
  void SetPixel(int x, int y, int attribute);
  int GetPixel(int x, int y) const;
  void DrawLine(int x1, int y1, int x2, int y2, int attribute, LineForm form);
  void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) const;
  void PutImage(int x, int y, const ImageBlock& block);
  Frame CurrentFrame() const override;
  // Presents the screen now if it changed since the last present.
  void Refresh();

  // --- text ----------------------------------------------------------------------
  void Locate(int row, int col);
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  int text_columns() const { return width_ / 8; }
  int text_rows() const { return height_ / cell_height_; }
  void Print(std::string_view text, bool newline);
  std::string InputLine(std::string_view prompt);
  int InputInteger(std::string_view prompt);

  // --- keys ----------------------------------------------------------------------
  bool PushKey(uint16_t code) override;
  bool HasKey() const override { return key_count_ > 0; }
  std::string ReadKey();
  std::string WaitKey();
  void FlushKeys();
  void OnKey(int k, std::function<void()> handler);
  void KeyEvents(int k, bool on);

  // --- time ----------------------------------------------------------------------
  int64_t Now() { return backend_.NowMicros(); }
  double Timer();
  void Sleep(double seconds);
  void WaitCounts(long counts);
  void PaceFrame(long extra_counts);
  void SetFramePacing(bool on) { pacing_ = on; }
  double Random();
  void Seed(double v);

  // --- sound ---------------------------------------------------------------------
  void Play(std::string_view mml);
  void OnPlay(int n, std::function<void()> handler);
  void PlayEvents(bool on);
  int NotesWaiting();

 private:
  class PlaySink;
  void Wait(int64_t until, bool wake_on_key);
  void PumpAudio();
  void CheckPlayEvent();
  void PutChar(unsigned char c);
  void NewLine();
  void ScrollUp();
  void DrawCursor(bool on);
  std::string TakeKey();

  Backend& backend_;
  Machine* previous_ = nullptr;

  int mode_ = 0;
  int width_ = 0;
  int height_ = 0;
  int cell_height_ = 16;
  std::array<uint8_t, 640 * 480> pixels_{};
  std::array<Rgb6, 256> palette_{};
  bool dirty_ = true;

  int cursor_row_ = 1;
  int cursor_col_ = 1;

  std::array<uint16_t, kKeyBufferSize> keys_{};
  int key_head_ = 0;
  int key_count_ = 0;
  int empty_reads_ = 0;  // ReadKey calls that found nothing since time last moved
  int64_t empty_reads_since_ = 0;

  struct FunctionKey {
    std::function<void()> handler;
    bool watched = false;
    bool pressed = false;
  };
  std::array<FunctionKey, kFunctionKeys + 1> function_keys_{};
  bool in_input_line_ = false;
  bool key_event_pending_ = false;  // a watched function key was pressed

  int64_t frame_end_ = 0;
  bool pacing_ = true;
  std::mt19937 random_;

  PlayState play_state_;
  NoteQueue notes_;
  int64_t rendered_until_ = 0;
  int64_t rendered_samples_ = 0;
  std::array<int16_t, 4096> audio_buffer_{};
  std::function<void()> play_handler_;
  int play_threshold_ = 0;
  bool play_events_on_ = false;
  bool play_check_ = false;  // the play event may be due: the next operation looks

  bool in_handler_ = false;
  int tick_counter_ = 0;
};

}  // namespace fs::platform
