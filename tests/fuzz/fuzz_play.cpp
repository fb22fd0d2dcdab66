// Any PLAY string either plays sane notes or raises error 5; the notes it gives
// then go through the queue and the renderer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/errors.h"
#include "platform/note_queue.h"
#include "platform/play_parser.h"

namespace {

using fs::platform::BasicError;
using fs::platform::Note;
using fs::platform::NoteQueue;
using fs::platform::PlayState;

constexpr int kRate = 22050;

class Checker : public fs::platform::NoteSink {
 public:
  void OnNote(const Note& note) override {
    const bool sane = note.frequency >= 0 && note.frequency < 8000 && note.total_micros > 0 &&
                      note.sound_micros >= 0 && note.sound_micros <= note.total_micros &&
                      (note.frequency > 0 || note.sound_micros == 0);
    if (!sane) std::abort();
    // While the queue is full, skip ahead to the next note's start as a waiting
    // Play would, rendering a short buffer there.
    while (!queue_.Push(note, now_, now_)) {
      const int64_t next = queue_.NextChange(now_);
      if (next <= now_) std::abort();
      now_ = next;
      queue_.Render(now_, kRate, buffer_, kBuffer);
    }
    if (queue_.Waiting(now_) > NoteQueue::kCapacity) std::abort();
  }

 private:
  static constexpr int kBuffer = 64;
  NoteQueue queue_;
  int64_t now_ = 0;
  int16_t buffer_[kBuffer] = {};
};

bool InRange(const PlayState& s) {
  return s.octave >= 0 && s.octave <= 6 && s.length >= 1 && s.length <= 64 && s.tempo >= 32 &&
         s.tempo <= 255 && s.articulation >= 0 && s.articulation <= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlayState state;
  Checker sink;
  try {
    fs::platform::ParsePlay(std::string_view(reinterpret_cast<const char*>(data), size), state,
                            sink);
  } catch (const BasicError& e) {
    if (e.number() != fs::platform::kIllegalFunctionCall) std::abort();
  }
  if (!InRange(state)) std::abort();
  return 0;
}
