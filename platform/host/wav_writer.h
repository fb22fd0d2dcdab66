// A mono 16-bit PCM WAV file written as the samples come; the header is fixed at Close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fs::platform {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file (replacing one of that name); false when it cannot be created.
  bool Open(const std::string& path, int sample_rate);
  bool is_open() const { return file_ != nullptr; }
  // Appends samples; false after a write error or past the 4 GB a WAV file can hold.
  bool Write(const int16_t* samples, size_t count);
  // Fills in the sizes and closes the file; false when that failed or a write had.
  bool Close();
  // Samples written so far.
  uint64_t samples() const { return samples_; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t samples_ = 0;
  int rate_ = 0;
  bool failed_ = false;
};

}  // namespace fs::platform
