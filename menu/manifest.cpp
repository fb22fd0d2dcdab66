/*
 * Computes check values from a file's contents and keeps the list of names, lengths and check
 * values as text inside the program itself. Files and memory blocks go through the same SumWords
 * and ReduceCheck, so equal bytes give equal values. To patch a program file, find the region by
 * its marker, then write at the offset found; the running program reads its own region, at offset
 * 0, with the same parser.
 */
#include "menu/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace fs::menu {

// The region the kit builder patches. Not const, so the compiler cannot fold the placeholder
// into the code that reads it; "used" keeps it in the program even if nothing referred to it.
[[gnu::used]] char manifest_region[kManifestRegionSize] =
    "\x7f"
    "FunSpriteKit\x01\x02\x03"  // the marker, kManifestMarkerSize bytes
    "fscode.txt 0 0\n"
    "fsdemo.exe 0 0\n"
    "fsdemo.txt 0 0\n"
    "fsmenu.exe 0 0\n"
    "readme.txt 0 0\n"
    "end 0 0\n";

namespace {

int32_t Word(const uint8_t* p) {
  // The bytes are joined unsigned because shifting into the sign bit belongs there; the cast then
  // gives the signed word, so FF FF FF FF counts as -1.
  const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(u);
}

bool ParseWhole(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  // The end test refuses trailing characters such as "12x"; a number too large for int64_t comes
  // back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

}  // namespace

int64_t SumWords(std::span<const uint8_t> bytes, int64_t sum) {
  size_t p = 0;
  for (; p + 4 <= bytes.size(); p += 4) sum += Word(bytes.data() + p);
  if (p < bytes.size()) {
    // The zeroed array completes the last word: left-over bytes 01 02 count as 513. This is why
    // only the final block may have an odd length.
    std::array<uint8_t, 4> last{};
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(p), bytes.end(), last.begin());
    sum += Word(last.data());
  }
  return sum;
}

int64_t ReduceCheck(int64_t sum) {
  // The remainder takes the sign of the sum, so -1 stays -1 here and becomes 2147483646 below.
  const int64_t r = sum % kCheckModulus;
  return r < 0 ? r + kCheckModulus : r;
}

int64_t ContentCheck(std::span<const uint8_t> bytes) { return ReduceCheck(SumWords(bytes, 0)); }

FileCheck ReadAndCheck(int fd, int64_t length,
                       const std::function<void(std::span<const uint8_t>)>& block) {
  // Blocks of a multiple of 4 bytes give the same words as reading 4 bytes at a time; a short
  // read (a pipe-like file system) keeps its odd bytes for the next word.
  static std::array<uint8_t, 1 << 16> buffer;
  constexpr int64_t kBlock = static_cast<int64_t>(buffer.size());
  FileCheck result;
  result.length = length;
  int64_t sum = 0;
  int64_t offset = 0;
  size_t kept = 0;  // bytes of an unfinished word at the front of the buffer
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.read_failed = true;
      sum = 0;
      kept = 0;
      // Skips to the next block boundary: a failure at offset 70000 goes on at 131072. Boundaries
      // are multiples of 4, so with nothing kept the words line up again.
      offset = (offset / kBlock + 1) * kBlock;
      if (offset >= length || ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) break;
      continue;
    }
    if (n == 0) break;
    const size_t got = kept + static_cast<size_t>(n);
    // Only the new bytes are handed on; the kept ones went out with the read before and would
    // otherwise be copied twice.
    if (block) block(std::span(buffer.data() + kept, static_cast<size_t>(n)));
    offset += n;
    // With 10 bytes in hand, 8 are summed and 2 move to the front, where the next read continues
    // behind them. At most 3 are ever kept, so the read always has room.
    const size_t whole = got / 4 * 4;
    sum = SumWords(std::span(buffer.data(), whole), sum);
    kept = got - whole;
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(whole),
              buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.begin());
  }
  if (kept > 0) sum = SumWords(std::span(buffer.data(), kept), sum);
  result.check = ReduceCheck(sum);
  return result;
}

std::optional<int64_t> ContentCheck(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat s {};
  std::optional<int64_t> check;
  // Anything but a plain file, such as a folder, gives nothing rather than a check value.
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) check = ReadAndCheck(fd, s.st_size).check;
  ::close(fd);
  return check;
}

std::string FormatManifest(const Manifest& manifest) {
  std::string text;
  for (const ManifestRecord& r : manifest) {
    // A space ends the name when the text is parsed again, so a name must not contain one, nor a
    // line break.
    text += r.name + " " + std::to_string(r.length) + " " + std::to_string(r.check) + "\n";
  }
  text += "end 0 0\n";
  return text;
}

std::optional<Manifest> ParseManifest(std::string_view text) {
  Manifest manifest;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    const size_t a = line.find(' ');
    const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    ManifestRecord r;
    r.name = std::string(line.substr(0, a));
    // For "a.txt 12 5" the spaces are at 5 and 8, giving "12" and "5". A further space would land
    // in the last number and be refused by ParseWhole.
    if (!ParseWhole(line.substr(a + 1, b - a - 1), r.length) ||
        !ParseWhole(line.substr(b + 1), r.check) || r.check >= kCheckModulus || r.name.empty()) {
      return std::nullopt;
    }
    // Whatever follows the end record is ignored; text that runs out before it is refused, so a
    // cut-off list is not taken for a shorter one.
    if (r.name == "end") return manifest;
    manifest.push_back(std::move(r));
  }
  return std::nullopt;
}

std::string_view ManifestMarker() { return {manifest_region, kManifestMarkerSize}; }

Manifest BuiltInManifest() {
  const auto* bytes = reinterpret_cast<const uint8_t*>(manifest_region);
  // A region that does not parse gives an empty list, not an error.
  return ReadManifestRegion(std::span(bytes, kManifestRegionSize), 0).value_or(Manifest{});
}

std::optional<size_t> FindManifestRegion(std::span<const uint8_t> program) {
  // The marker comes from the region itself, since a second literal spelling it out could put it
  // into the program twice and make the search below fail.
  const std::string_view marker = ManifestMarker();
  const std::string_view haystack(reinterpret_cast<const char*>(program.data()), program.size());
  const size_t first = haystack.find(marker);
  if (first == std::string_view::npos ||
      haystack.find(marker, first + 1) != std::string_view::npos ||
      first + kManifestRegionSize > program.size()) {
    return std::nullopt;
  }
  return first;
}

bool WriteManifestRegion(std::span<uint8_t> program, size_t offset, const Manifest& manifest) {
  const std::string text = FormatManifest(manifest);
  // One zero byte at least ends the text.
  if (offset + kManifestRegionSize > program.size() ||
      text.size() >= kManifestRegionSize - kManifestMarkerSize) {
    return false;
  }
  uint8_t* body = program.data() + offset + kManifestMarkerSize;
  // Clearing first keeps the tail of a longer earlier text from showing behind the new one.
  std::memset(body, 0, kManifestRegionSize - kManifestMarkerSize);
  std::memcpy(body, text.data(), text.size());
  return true;
}

std::optional<Manifest> ReadManifestRegion(std::span<const uint8_t> program, size_t offset) {
  if (offset + kManifestRegionSize > program.size()) return std::nullopt;
  const char* body = reinterpret_cast<const char*>(program.data() + offset + kManifestMarkerSize);
  const size_t size = kManifestRegionSize - kManifestMarkerSize;
  // The length is bounded, so a region without a zero byte is not read past its end.
  return ParseManifest(std::string_view(body, strnlen(body, size)));
}

}  // namespace fs::menu
