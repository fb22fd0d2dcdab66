// Sound on its way to a device that pulls a buffer at a time: how soon a tune reaches it
// when nothing plays, how late the program may hand sound over without a gap, and that the
// device plays the program's silences as the program had them.
#include "platform/host/audio_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_audio.h"

namespace fs::platform {
namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 512;
constexpr int64_t kDelay = 28000;
constexpr int64_t kPeriod = int64_t{kBuffer} * 1000000 / kRate;  // 11609 us

int64_t Micros(int64_t samples) { return samples * 1000000 / kRate; }

// A device that pulls `buffer` samples a period apart from `first_pull` on, and keeps them.
class Device {
 public:
  Device(AudioStream& stream, int64_t first_pull, int buffer = kBuffer)
      : stream_(stream), next_(first_pull), buffer_(buffer) {}
  // Pulls every buffer due up to `now`.
  void RunTo(int64_t now) {
    while (next_ <= now) {
      std::vector<int16_t> buffer(static_cast<size_t>(buffer_), -1);
      stream_.Pull(buffer.data(), buffer.size(), next_);
      for (int16_t s : buffer) {
        if (s != 0 && first_sound_ < 0) first_sound_ = next_;
        played.push_back(s);
      }
      next_ += Micros(buffer_);
    }
  }
  int64_t first_sound() const { return first_sound_; }
  std::vector<int16_t> played;

 private:
  AudioStream& stream_;
  int64_t next_;
  int buffer_;
  int64_t first_sound_ = -1;
};

std::vector<int16_t> Tone(size_t count, int16_t level = 1000) {
  std::vector<int16_t> tone(count);
  for (size_t i = 0; i < count; ++i) tone[i] = static_cast<int16_t>(i % 2 == 0 ? level : -level);
  return tone;
}

TEST(AudioStreamTest, ATuneAfterSilenceReachesTheDeviceWithinTheDelayWhateverThePullsPhase) {
  for (int64_t phase = 0; phase < kPeriod; phase += 1000) {
    AudioStream stream(kRate, kBuffer, kDelay, 1 << 15);
    Device device(stream, 0);
    const int64_t now = 200000 + phase;  // the device has pulled silence until now
    device.RunTo(now);
    const std::vector<int16_t> tone = Tone(2205);
    stream.Queue(tone.data(), tone.size(), now * kRate / 1000000, now);
    device.RunTo(now + 100000);
    const int64_t latency = device.first_sound() - now;
    EXPECT_LE(latency, kDelay) << "phase " << phase;
    EXPECT_GT(latency, kDelay - kPeriod) << "phase " << phase;
    EXPECT_EQ(stream.stats().starts, 1);
    EXPECT_EQ(stream.stats().reached, 1);
    EXPECT_EQ(stream.stats().latency_max, latency);
  }
}

// A device's buffer and delay.
struct DeviceKind {
  int buffer = kBuffer;
  int64_t delay = kDelay;
};

// The program renders sound in pieces of `piece` samples (10 ms), each handed over `late`
// microseconds after the moment its first sample stands for on the program's clock less
// `ahead` (the worst a tune fed note by note comes to). Returns the stream's gaps, and
// checks the device played the pieces back to back.
int GapsWhenHandedOverLate(int64_t late, DeviceKind with = {}, int piece_samples = 441,
                           int64_t ahead = 0) {
  AudioStream stream(kRate, with.buffer, with.delay, 1 << 15);
  Device device(stream, 3000, with.buffer);
  const int kPiece = piece_samples;
  const std::vector<int16_t> piece = Tone(static_cast<size_t>(kPiece));
  std::vector<int16_t> handed;
  const int64_t start = 100000;
  for (int n = 0; n < 300; ++n) {
    const int64_t at = start + Micros(int64_t{n} * kPiece);
    // The first piece comes on time: it is the tune's start.
    const int64_t now = n == 0 ? at : at - ahead + late;
    device.RunTo(now);
    stream.Queue(piece.data(), piece.size(), at * kRate / 1000000, now);
    handed.insert(handed.end(), piece.begin(), piece.end());
  }
  device.RunTo(start + Micros(300 * int64_t{kPiece}) + 1000000);
  // What the device played holds the pieces without a break when there is no gap.
  std::vector<int16_t> sound;
  bool started = false;
  size_t silences = 0;
  for (size_t i = 0; i < device.played.size(); ++i) {
    if (device.played[i] != 0) started = true;
    if (!started) continue;
    if (device.played[i] == 0 && sound.size() < handed.size()) ++silences;
    if (device.played[i] != 0) sound.push_back(device.played[i]);
  }
  EXPECT_EQ(sound, handed);
  EXPECT_EQ(silences > 0, stream.stats().gaps > 0) << "late " << late;
  return stream.stats().gaps;
}

TEST(AudioStreamTest, SoundHandedOverUpToTheDelayLessABufferLateHasNoGap) {
  for (int64_t late : {0, 5000, 10000, 15000, int(kDelay - kPeriod) - 500}) {
    EXPECT_EQ(GapsWhenHandedOverLate(late), 0) << "late " << late;
  }
  EXPECT_GT(GapsWhenHandedOverLate(kDelay), 0) << "a device that runs dry is seen";
}

// The window's device and MUSIC's feeder: two notes of L64 T255 (14.7 ms each) handed over
// when the last one starts. The program's thread may wake that late without a gap.
TEST(AudioStreamTest, TheWindowsDeviceKeepsMusicFedNoteByNoteWholeWhenTheProgramWakesLate) {
  const DeviceKind window{SdlAudio::kBufferSamples,
                          SdlAudio::DelayMicros(SdlAudio::kBufferSamples, kRate)};
  constexpr int kNote = 648;
  for (int64_t late : {0, 5000, 10000, 15000}) {
    EXPECT_EQ(GapsWhenHandedOverLate(late, window, 2 * kNote, Micros(kNote)), 0) << "late " << late;
  }
  EXPECT_GT(GapsWhenHandedOverLate(25000, window, 2 * kNote, Micros(kNote)), 0);
}

TEST(AudioStreamTest, TheProgramsSilencesArePlayedAsTheProgramHadThem) {
  AudioStream stream(kRate, kBuffer, kDelay, 1 << 15);
  Device device(stream, 0);
  const std::vector<int16_t> a = Tone(441, 500);
  const std::vector<int16_t> b = Tone(441, 700);
  stream.Queue(a.data(), a.size(), 0, 0);
  // The next sound follows 100 samples of silence on the program's clock, while the
  // device still has sound: it plays the 100 samples of silence, no more, no less.
  stream.Queue(b.data(), b.size(), 541, 1000);
  // And sound that reaches back before the end of what was queued simply follows on.
  stream.Queue(a.data(), a.size(), 900, 2000);
  device.RunTo(200000);
  std::vector<int16_t> expected(a);
  expected.insert(expected.end(), 100, 0);
  expected.insert(expected.end(), b.begin(), b.end());
  expected.insert(expected.end(), a.begin(), a.end());
  size_t first = 0;
  while (device.played[first] == 0) ++first;
  ASSERT_GE(device.played.size(), first + expected.size() + 1);
  EXPECT_EQ(
      std::vector<int16_t>(device.played.begin() + static_cast<ptrdiff_t>(first),
                           device.played.begin() + static_cast<ptrdiff_t>(first + expected.size())),
      expected);
  EXPECT_EQ(device.played[first + expected.size()], 0) << "then silence";
  EXPECT_EQ(stream.stats().starts, 1);
  EXPECT_EQ(stream.stats().gaps, 0);
}

TEST(AudioStreamTest, SoundThatDoesNotFitIsDroppedAndWhatIsQueuedStaysWhole) {
  AudioStream stream(kRate, kBuffer, 0, 1000);
  const std::vector<int16_t> tone = Tone(700, 300);
  stream.Queue(tone.data(), tone.size(), 0, 0);
  stream.Queue(tone.data(), tone.size(), 0, 0);  // only 300 of these fit
  EXPECT_EQ(stream.queued(), 1000u);
  EXPECT_EQ(stream.stats().dropped, 400);
  std::vector<int16_t> out(1200, -1);
  stream.Pull(out.data(), out.size(), 0);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 700), tone);
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 700, out.begin() + 1000),
            std::vector<int16_t>(tone.begin(), tone.begin() + 300));
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 1000, out.end()), std::vector<int16_t>(200, 0));
}

}  // namespace
}  // namespace fs::platform
