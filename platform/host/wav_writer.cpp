/*
 * Streams 16-bit samples to disk behind a 44-byte header whose sizes are unknown until the end.
 * Open writes that header for zero samples to reserve its place, Write appends and counts, and
 * Close seeks back to overwrite it with the final count. A failure is remembered, so later writes
 * are refused and Close reports it.
 */
#include "platform/host/wav_writer.h"

#include <algorithm>
#include <array>

namespace fs::platform {
namespace {

constexpr uint32_t kHeaderBytes = 44;
// A RIFF chunk size is 32 bits: the data must leave room for the rest of the header.
constexpr uint64_t kMaxSamples = (0xFFFFFFFFull - kHeaderBytes) / 2;

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

// For 1000 samples the data size is 2000 and the RIFF size 2036, which leaves out the first 8
// bytes.
std::array<uint8_t, kHeaderBytes> Header(int sample_rate, uint64_t samples) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples * 2);
  std::array<uint8_t, kHeaderBytes> h{};
  const auto rate = static_cast<uint32_t>(sample_rate);
  std::copy_n("RIFF", 4, h.begin());
  Put32(&h[4], kHeaderBytes - 8 + data_bytes);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  Put32(&h[16], 16);  // size of the format chunk
  Put16(&h[20], 1);   // PCM
  Put16(&h[22], 1);   // mono
  Put32(&h[24], rate);
  Put32(&h[28], rate * 2);  // bytes a second
  Put16(&h[32], 2);         // bytes a frame
  Put16(&h[34], 16);        // bits a sample
  std::copy_n("data", 4, h.begin() + 36);
  Put32(&h[40], data_bytes);
  return h;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sample_rate) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  samples_ = 0;
  failed_ = false;
  rate_ = sample_rate;
  const auto header = Header(sample_rate, 0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return !failed_;
}

bool WavWriter::Write(const int16_t* samples, size_t count) {
  if (file_ == nullptr || failed_) return false;
  // Checked before anything is written, so a batch that would pass the limit is refused whole.
  if (samples_ + count > kMaxSamples) {
    failed_ = true;
    return false;
  }
  std::array<uint8_t, 1024> bytes;
  while (count > 0) {
    // At most 512 samples a turn: 1200 go out as 512, 512 and 176.
    const size_t n = std::min(count, bytes.size() / 2);
    for (size_t i = 0; i < n; ++i) Put16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
    if (std::fwrite(bytes.data(), 2, n, file_) != n) {
      failed_ = true;
      return false;
    }
    samples_ += n;
    samples += n;
    count -= n;
  }
  return true;
}

bool WavWriter::Close() {
  // Closing again repeats the last result.
  if (file_ == nullptr) return !failed_;
  const auto header = Header(rate_, samples_);
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  // fclose comes first in the condition so that the file is closed even after a failure.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  failed_ = !ok;
  return ok;
}

}  // namespace fs::platform
