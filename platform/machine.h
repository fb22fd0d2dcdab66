// The platform core: screen, palette, text cursor, key buffer, music queue, events and
// clock of one program. A backend moves data in and out; the free functions of
// screen.h, text.h, keys.h, timer.h and sound.h act on the current machine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>

#include "platform/backend.h"
#include "platform/image.h"
#include "platform/note_queue.h"
#include "platform/play_parser.h"
#include "platform/statement.h"

namespace fs::platform {

class Machine : public KeySink, public FrameSource {
 public:
  static constexpr int kKeyBufferSize = 15;  // the PC's BIOS buffer is full at 15 keys
  static constexpr int kFunctionKeys = 12;

  // Becomes the current machine (until it is destroyed), in mode 12, attached to backend.
  explicit Machine(Backend& backend);
  // The machine made before this one becomes current again.
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the free functions use: the newest one alive; std::logic_error when none.
  // Inline: every screen operation of a frame goes through it.
  static Machine& Current() {
    if (current_ == nullptr) [[unlikely]]
      NoMachine();
    return *current_;
  }

  // The backend this machine runs on.
  Backend& backend() { return backend_; }

  // --- between two operations: events, input, sound, presentation ------------------
  // Called at the start of every operation; delivers due events unless one is running.
  // The common case, an operation with nothing to look at, stays inline.
  void Tick() {
    if (TickDue()) TickWork();
  }
  // Runs the handlers that are due (play and function-key events). With none that can
  // be due (the play handler's is only while a note sounds), the check is done in line:
  // every wait makes it.
  void DeliverEvents() {
    if (poll_.in_handler) return;
    if (keys_.event_pending ||
        (sound_.check && sound_.events_on && sound_.handler && !sound_.notes.Empty())) {
      RunDueHandlers();
    } else if (sound_.check) {
      SetPlayCheck(false);
    }
  }
  bool HandlersMayRun();
  // Between two statements that are no operation (a library routine's own work), now
  // and then (platform/statement.h counts them): looks at the backend, for a closed
  // window or a stalled run. No events and no sound, so that what a program shows and
  // plays is what its operations make it.
  void BetweenStatements();
  // BetweenStatements of the current machine, if one runs.
  static void AtStatement();
  // The machine that runs, or nullptr.
  static Machine* Running() { return current_; }

  // --- screen (screen.cpp; the free functions of screen.h say what each does) --------
  // Switches to mode 12 or 13; error 5 for any other.
  void SetMode(int mode);
  // The mode in force and its size in pixels.
  int mode() const { return screen_.mode; }
  int width() const { return screen_.width; }
  int height() const { return screen_.height; }
  // Fills the screen with attribute 0 and homes the cursor.
  void ClearScreen();
  // Sets one palette entry from red + 256 x green + 65536 x blue.
  void SetPalette(int attribute, long rgb);
  // Every palette entry back to the mode's default.
  void ResetPalette();
  // The colour of an attribute as SetPalette takes it.
  long GetPalette(int attribute) const;
  // One pixel; points off the screen are ignored.
  void SetPixel(int x, int y, int attribute);
  // The attribute of a pixel; -1 off the screen.
  int GetPixel(int x, int y) const;
  // A line or box, clipped by the screen.
  void DrawLine(int x1, int y1, int x2, int y2, int attribute, LineForm form);
  // Copies a rectangle of the screen into block.
  void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) const;
  // Exclusive-or of block into the screen at (x, y). Inline (put_image.h): for a small
  // block the call is a good part of the cost.
  void PutImage(int x, int y, const ImageBlock& block);
  // PutImage twice at one place (see screen.h).
  void PutImageTwice(int x, int y, const ImageBlock& block);
  // PutImage of each in turn. The puts before the next look at the backend keep their
  // bookkeeping (the operation count, the dirty flag, the text rows drawn over) in
  // registers; the one that must look goes through PutImage.
  void PutImages(std::span<const PlacedImage> puts);
  // The first puts of the list that PutImages makes without a look at the backend or an
  // error; returns how many it made (PutImages of the rest goes on from there).
  size_t PutQuietImages(std::span<const PlacedImage> puts) noexcept;
  // The screen as it is now, for the backend.
  Frame CurrentFrame() const override;
  // Presents the screen now if it changed since the last present.
  void Refresh();

  // --- text (text.cpp) -----------------------------------------------------------
  // Moves the cursor; row and column count from 1.
  void Locate(int row, int col);
  // Where the cursor is.
  int cursor_row() const { return text_.cursor_row; }
  int cursor_col() const { return text_.cursor_col; }
  // The text grid of the mode in force.
  int text_columns() const { return screen_.width / 8; }
  // A shift, not a division: Locate and every new line ask it.
  int text_rows() const { return screen_.height >> text_.cell_shift; }
  // Writes text at the cursor, scrolling at the bottom.
  void Print(std::string_view text, bool newline);
  // Asks for a line of text, echoing what is typed, until Enter; typing may use `rows` rows.
  std::string InputLine(std::string_view prompt, int rows = 1);
  // Asks for a whole number until one is given.
  int InputInteger(std::string_view prompt);

  // --- keys (keys.cpp) -----------------------------------------------------------
  // Puts a key into the buffer, or presses a watched function key; false when the buffer
  // is full or the key waits its turn.
  bool PushKey(uint16_t code) override;
  // A function key while keys wait in the buffer.
  bool WaitsItsTurn(uint16_t code) const override;
  bool Refuses(uint16_t code) const override;
  // true when a key waits in the buffer.
  bool HasKey() const override { return keys_.count > 0; }
  // Takes the next key as INKEY$ gives it; "" when none waits.
  std::string ReadKey();
  // Waits for a key and takes it.
  std::string WaitKey();
  // Empties the key buffer.
  void FlushKeys();
  // Sets the handler of function key k (1..12).
  void OnKey(int k, std::function<void()> handler);
  // Starts or stops watching function key k.
  void KeyEvents(int k, bool on);

  // --- time (timer.cpp) ----------------------------------------------------------
  // The program's clock in microseconds.
  int64_t Now() { return clock_value_ != nullptr ? *clock_value_ : backend_.NowMicros(); }
  // Seconds since midnight on the program's clock.
  double Timer();
  // Waits that long or until a key is pressed.
  void Sleep(double seconds);
  // Waits counts microseconds.
  void WaitCounts(long counts);
  // Ends a frame at the reference pace, then waits extra_counts more.
  void PaceFrame(long extra_counts);
  // The reference PC's time for work done in the frame under way.
  void SpendFrameWork(int64_t micros) { clock_.frame_work += micros; }
  int64_t FrameWork() const { return clock_.frame_work; }
  void SetFrameWork(int64_t micros) { clock_.frame_work = micros; }
  // Turns the frame pace on or off.
  void SetFramePacing(bool on) { clock_.pacing = on; }
  // The next random number in [0, 1).
  double Random();
  // Restarts the random sequence from v.
  void Seed(double v);

  // --- sound (sound.cpp) ---------------------------------------------------------
  // Plays a string of the music macro language.
  void Play(std::string_view mml);
  // Sets the handler that runs when fewer than n notes wait.
  void OnPlay(int n, std::function<void()> handler);
  // Starts or stops the play event.
  void PlayEvents(bool on);
  // Notes waiting behind the sounding one.
  int NotesWaiting();

 private:
  inline static Machine* current_ = nullptr;
  [[noreturn]] static void NoMachine();

  class PlaySink;
  class KeepingSink;
  // One comparison: poll_.limit is 0 while an event waits to be looked at.
  bool TickDue() { return ++poll_.counter >= poll_.limit; }
  void SetKeyEventPending(bool on) {
    keys_.event_pending = on;
    UpdateTickLimit();
  }
  void SetPlayCheck(bool on) {
    sound_.check = on;
    UpdateTickLimit();
  }
  void CountHandledKeys();
  void RunDueHandlers();
  void UpdateTickLimit() { poll_.limit = keys_.event_pending || sound_.check ? 0 : kPollInterval; }
  void TickWork();
  void TickAndPutImage(int x, int y, const ImageBlock& block);
  // The put itself, the library's sprite blocks first (screen_puts.h).
  void PutImageNow(int x, int y, const ImageBlock& block);
  // The library's sprite blocks (17 x 13 on the 320 x 200 screen, 33 x 31 on the 640 x 480
  // one), each tested for its kind and its place and no more; false for any other block,
  // or one not wholly on the screen, which is left to PutAnyImage. The text rows drawn
  // over go into rows.
  bool PutSpriteBlock(int x, int y, const ImageBlock& block, uint32_t& rows);
  template <int W, int H, int ScreenW, int ScreenH, int CellShift>
  bool PutFixedBlock(int x, int y, const ImageBlock& block, uint32_t& rows) noexcept;
  // Whether the block is the W x H sprite block on the ScreenW-wide screen, wholly on it at
  // (x, y).
  template <int W, int H, int ScreenW, int ScreenH>
  bool IsFixedBlock(int x, int y, const ImageBlock& block) const noexcept;
  // Puts from..to-1 while each is the sprite block of this kind, wholly on the screen;
  // returns the first it did not make.
  template <int W, int H, int ScreenW, int ScreenH, int CellShift>
  size_t PutFixedBlocks(std::span<const PlacedImage> puts, size_t from, size_t to) noexcept;
  // The same for the 640-wide screen's blocks in 32-byte pieces, on a processor with AVX2.
  size_t PutWideBlocks(std::span<const PlacedImage> puts, size_t from, size_t to) noexcept;
  void PutAnyImage(int x, int y, const ImageBlock& block);
  void XorAnyBlock(uint8_t* target, const uint8_t* source, int w, int h);
  // Marks the text rows that screen rows top..bottom (clipped) touch as drawn over.
  void DrawnOver(int top, int bottom);
  void DrawnOverAll() { text_.drawn_over = ~uint32_t{0}; }
  // Lets the clock move to until (-1: no end), delivering events and input meanwhile;
  // returns early at a key when wake_on_key.
  void Wait(int64_t until, bool wake_on_key);
  // While the screen waits to be presented, a wait looks at the backend this often.
  static constexpr int64_t kPresentStepMicros = 16000;
  // Where the wait at `now`, whose next stop is `next`, may let the clock go in one step;
  // `quiet` becomes the time before which the backend promised no input (-1: none).
  int64_t QuietEnd(int64_t now, int64_t next, int64_t until, bool wake_on_key, int64_t& quiet);
  // QuietEnd's answer found in one step, for the usual case; false when it is another.
  bool QuickEnd(int64_t now, int64_t until, int64_t& next, int64_t& quiet);
  // Where the play handler runs next or the wait ends, whichever comes first (-1: neither).
  int64_t HandlerOrWaitEnd(int64_t now, int64_t until) const;
  // The wait's next stop for the play handler after `now` (-1: none).
  int64_t PlayHandlerStop(int64_t now);
  // Renders the queued notes ahead of the clock into the backend (sound.cpp). With no sound
  // rendered, in line: every stop of a wait pumps.
  void PumpAudio() {
    const int rate = backend_.SampleRate();
    if (rate > 0) return RenderAudio(rate);
    const int64_t now = Now();
    sound_.notes.Drop(now);
    sound_.rendered_until = std::max(sound_.rendered_until, now);
  }
  void RenderAudio(int rate);
  void PutChar(unsigned char c);
  // Writes text at the cursor, wrapping at the last column; no Tick.
  void PutText(std::string_view text);
  // PutText's runs row by row, once the cursor's row does not show the text already.
  [[gnu::noinline]] void PutRuns(std::string_view text);
  // Draws the characters of `run` that its cells do not show yet, from column `col` (from 0)
  // of text row `text_row` (from 0) on.
  void DrawCells(int text_row, int col, std::string_view run);
  void NewLine();
  void ScrollUp();
  void DrawCursor(bool on);
  std::string TakeKey();

  Backend& backend_;
  const int64_t* clock_value_ = nullptr;  // the backend's clock, when it may be read so
  Machine* previous_ = nullptr;

  struct Screen {
    int mode = 0;
    int width = 0;
    int height = 0;
    std::array<uint8_t, 640 * 480> pixels{};
    std::array<Rgb6, 256> palette{};
    bool dirty = true;  // changed since the last present
  };

  struct Text {
    static constexpr uint16_t kUnknownCell = 0xFFFF;
    int cell_height = 16;
    int cell_shift = 4;  // log2 of cell_height
    int cursor_row = 1;
    int cursor_col = 1;
    // The character each text cell shows as PutText drew it (kUnknownCell when not known),
    // so that writing the same text again draws nothing. Text is always 15 on 0, so the
    // character alone tells a cell. What a row of cells says is stale while the row's bit
    // (bit 0 the top row) in drawn_over is set: something other than text drew on it.
    std::array<uint16_t, 80 * 30> cells{};
    uint32_t drawn_over = ~uint32_t{0};
    bool in_input_line = false;
  };

  struct FunctionKey {
    std::function<void()> handler;
    bool watched = false;
    bool pressed = false;
  };
  struct Keys {
    std::array<uint16_t, kKeyBufferSize> buffer{};
    int head = 0;
    int count = 0;
    int empty_reads = 0;  // ReadKey calls that found nothing since time last moved
    int64_t empty_reads_since = 0;
    std::array<FunctionKey, kFunctionKeys + 1> function_keys{};
    int handled_keys = 0;        // function keys watched with a handler
    bool event_pending = false;  // a watched function key was pressed
  };

  struct Clock {
    int64_t frame_end = 0;
    int64_t frames_paced = 0;
    int64_t frame_work = 0;  // since frame_end, on the reference PC
    bool pacing = true;
    std::mt19937 random;
  };

  struct Sound {
    PlayState state;
    NoteQueue notes;
    PlayPieces pieces;  // Play's strings read before
    int64_t rendered_until = 0;
    int64_t rendered_samples = 0;
    std::array<int16_t, 4096> buffer{};
    std::function<void()> handler;
    int threshold = 0;
    bool events_on = false;
    bool check = false;  // the play event may be due: the next operation looks
  };

  // Only every kPollInterval operations look at the backend (input, sound, presentation),
  // so that PutImage in a tight loop stays cheap; waits always look.
  struct Poll {
    bool in_handler = false;
    int counter = 0;
    // kPollInterval, or 0 while keys_.event_pending or sound_.check is set: their setters
    // keep it so.
    int limit = kPollInterval;
  };

  Screen screen_;
  Text text_;
  Keys keys_;
  Clock clock_;
  Sound sound_;
  Poll poll_;
};

}  // namespace fs::platform
