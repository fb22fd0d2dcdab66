// A started library on a machine with a virtual clock, scripted keys and recorded sound,
// with readers for what a player sees (text on the screen) and hears (the notes).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/test_backend.h"
#include "platform/text.h"

namespace fs::library::screens_testing {

// The test backend with a sound device: every sample the machine renders is kept.
class RecordingBackend : public platform::testing::TestBackend {
 public:
  static constexpr int kRate = 44100;
  std::vector<int16_t> samples;

  int SampleRate() override { return kRate; }
  int64_t AudioLeadMicros() override { return 20000; }
  void QueueAudio(const int16_t* data, size_t count) override {
    samples.insert(samples.end(), data, data + count);
  }
};

// What a routine raised: its number, whether it was a library error, and ErrorMessage.
struct Raised {
  int number = 0;
  bool library = false;
  std::string message;
};

inline Raised RaisedBy(const std::function<void()>& call) {
  ErrorMessage.clear();
  try {
    call();
  } catch (const platform::BasicError& e) {
    return {e.number(), e.library(), ErrorMessage};
  }
  return {};
}

class ScreensTest : public ::testing::Test {
 protected:
  RecordingBackend backend;
  platform::Machine machine{backend};

  void SetUp() override { StartUp(); }
  void TearDown() override {
    InstallErrorHandler(nullptr);
    platform::KeyEventsOff(1);
  }

  // Keys that arrive `seconds` from now on the virtual clock.
  void KeysAt(const char* text, double seconds = 0) {
    backend.Text(text, backend.clock + static_cast<int64_t>(seconds * 1e6));
  }
  // An extended key: a zero byte and the scan code, as ReadKey gives it.
  void ExtendedKeyAt(int scan_code, double seconds = 0) {
    backend.Key(static_cast<uint16_t>(platform::KeySink::kExtended + scan_code),
                backend.clock + static_cast<int64_t>(seconds * 1e6));
  }

  // Runs `look` while a routine waits for a key: F1 is pressed at 0.5 s (a watched
  // function key, whose handler runs during the wait), then `key` at 1 s, both from now.
  void LookWhileWaiting(std::function<void()> look, const char* key) {
    platform::OnKey(1, std::move(look));
    platform::KeyEventsOn(1);
    ExtendedKeyAt(59, 0.5);
    KeysAt(key, 1.0);
  }

  // The characters shown in text row `row` from column `col` on, read back from the
  // pixels by matching the font's glyphs ('?' for a cell that shows no glyph).
  static std::string TextAt(int row, int col, int length) {
    const bool wide = platform::CurrentMode() == 12;
    const platform::Font& font = wide ? platform::Font8x16() : platform::Font8x8();
    std::string text;
    for (int c = col; c < col + length; ++c) text += CellAt(font, row, c);
    return text;
  }
  static std::string RowText(int row) { return TextAt(row, 1, platform::TextColumns()); }

  // The notes heard so far, as note letters: each tone between two silences is one
  // note, named after the nearest pitch of `octave` (A of octave 2 is 440 Hz).
  std::string NotesHeard(int octave) const {
    std::string heard;
    const auto& s = backend.samples;
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && s[i] == 0) ++i;
      const size_t start = i;
      size_t zeros = 0;
      while (i < s.size() && zeros < 4) zeros = s[i++] == 0 ? zeros + 1 : 0;
      if (i - zeros > start) heard += NoteName(start, i - zeros, octave);
    }
    return heard;
  }

 private:
  static char CellAt(const platform::Font& font, int row, int col) {
    const int x0 = (col - 1) * 8;
    const int y0 = (row - 1) * (font.height == 16 ? 16 : 8);
    auto matches = [&](int glyph) {
      for (int y = 0; y < font.height; ++y) {
        const uint8_t bits = font.glyphs[glyph * font.height + y];
        for (int x = 0; x < 8; ++x) {
          const bool lit = platform::GetPixel(x0 + x, y0 + y) == 15;
          if (lit != ((bits & (0x80 >> x)) != 0)) return false;
        }
      }
      return true;
    };
    for (int glyph = 32; glyph < 127; ++glyph) {
      if (matches(glyph)) return static_cast<char>(glyph);
    }
    return '?';
  }

  char NoteName(size_t from, size_t to, int octave) const {
    const auto& s = backend.samples;
    std::vector<size_t> rises;
    for (size_t k = from + 1; k < to; ++k) {
      if (s[k - 1] < 0 && s[k] > 0) rises.push_back(k);
    }
    if (rises.size() < 2) return '?';
    const double frequency = static_cast<double>(rises.size() - 1) * RecordingBackend::kRate /
                             static_cast<double>(rises.back() - rises.front());
    static constexpr const char* kNames = "C?D?EF?G?A?B";
    char best = '?';
    double best_distance = 1e9;
    for (int semitone = 0; semitone < 12; ++semitone) {
      const double pitch = 440.0 * std::pow(2.0, (12 * octave + semitone - 33) / 12.0);
      const double distance = std::abs(std::log(frequency / pitch));
      if (distance < best_distance) {
        best_distance = distance;
        best = kNames[semitone];
      }
    }
    return best;
  }
};

}  // namespace fs::library::screens_testing
