#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

namespace fs::platform {

SdlAudio::SdlAudio(int rate) : rate_(rate) {
  counter_rate_ = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
  counter_start_ = SDL_GetPerformanceCounter();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlAudio::Pull;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  stream_.emplace(rate, have.samples, DelayMicros(have.samples, rate), size_t{1} << 15);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  if (held_) SDL_UnlockAudioDevice(device_);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudio::Micros() const {
  const uint64_t counts = SDL_GetPerformanceCounter() - counter_start_;
  return static_cast<int64_t>(counts / counter_rate_ * 1000000 +
                              counts % counter_rate_ * 1000000 / counter_rate_);
}

void SdlAudio::Pull(void* self, uint8_t* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  audio.stream_->Pull(reinterpret_cast<int16_t*>(stream),
                      static_cast<size_t>(bytes) / sizeof(int16_t), audio.Micros());
}

void SdlAudio::Queue(const int16_t* samples, size_t count, int64_t pad_to_micros) {
  if (device_ == 0) return;
  const int64_t pad_to = pad_to_micros * rate_ / 1000000;
  // The audio thread pulls with the device locked: the stream is never seen half written.
  SDL_LockAudioDevice(device_);
  stream_->Queue(samples, count, pad_to, Micros());
  SDL_UnlockAudioDevice(device_);
  if (count > 0) last_queued_ = Micros();
  if (held_ && count > 0) {
    held_ = false;
    SDL_UnlockAudioDevice(device_);
  }
}

void SdlAudio::Idle() {
  // Sound handed over since then is still to be played, or was not long ago: no need to
  // take the device's lock (at every frame's sleep) to learn so.
  if (device_ == 0 || held_ || Micros() - last_queued_ < kIdleMicros) return;
  // The device's thread takes the lock before each pull: while this thread keeps it, the
  // device plays nothing and its thread sleeps.
  SDL_LockAudioDevice(device_);
  held_ = stream_->SilentFor(kIdleMicros, Micros());
  if (!held_) SDL_UnlockAudioDevice(device_);
}

AudioStream::Stats SdlAudio::stats() const {
  if (device_ == 0) return {};
  SDL_LockAudioDevice(device_);
  const AudioStream::Stats stats = stream_->stats();
  SDL_UnlockAudioDevice(device_);
  return stats;
}

}  // namespace fs::platform
