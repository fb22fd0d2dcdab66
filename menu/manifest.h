// The demo-disk manifest: the kit's files with their lengths and check values, and the
// content check that gives a file its check value. Shared by fsmenu and the kit builder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs::menu {

// One file of the kit; check 0 turns the content test off for that file.
struct ManifestRecord {
  std::string name;
  int64_t length = 0;
  int64_t check = 0;
  bool operator==(const ManifestRecord&) const = default;
};

// The records in copy order; the closing "end" record is not part of the list.
using Manifest = std::vector<ManifestRecord>;

// The check modulus: the largest prime below 2^31, so check values fit in 31 bits.
inline constexpr int64_t kCheckModulus = 2147483647;

// The kit's files in copy order; the manifest lists exactly these.
inline constexpr std::string_view kKitFiles[] = {"fscode.txt", "fsdemo.exe", "fsdemo.txt",
                                                 "fsmenu.exe", "readme.txt"};
// The file whose check value is 0: it holds the manifest, so its own contents vary.
inline constexpr std::string_view kSelfFile = "fsmenu.exe";

// The sum of the file's bytes taken as signed 32-bit little-endian words (the last word
// completed with zero bytes), reduced to 0..kCheckModulus - 1. Nothing for a file that
// cannot be opened.
std::optional<int64_t> ContentCheck(const std::filesystem::path& file);
// The same over bytes in memory.
int64_t ContentCheck(std::span<const uint8_t> bytes);
// Adds the words of one block to sum; the block's length is a multiple of 4 except at the end.
int64_t SumWords(std::span<const uint8_t> bytes, int64_t sum);
// sum reduced to 0..kCheckModulus - 1, also for a negative sum.
int64_t ReduceCheck(int64_t sum);

// What reading a file gave: its length (as the open file reports it), the check value of the
// bytes read, and whether a read failed.
struct FileCheck {
  int64_t length = 0;
  int64_t check = 0;
  bool read_failed = false;
};
// Reads the open file `fd` of `length` bytes from its start to its end and hands every block
// read to `block` (which may be empty). A read that fails sets the sum back to 0 and the check
// goes on after that block; it never reads past `length` after a failure, so a file that can
// no longer be read (a stick pulled out) ends the check instead of holding it.
FileCheck ReadAndCheck(int fd, int64_t length,
                       const std::function<void(std::span<const uint8_t>)>& block = {});

// The manifest as its text lines: "name length check" each, then "end 0 0".
std::string FormatManifest(const Manifest& manifest);
// Reads that text (up to the "end" record); nothing when it is malformed.
std::optional<Manifest> ParseManifest(std::string_view text);

// The region of the program file that holds the manifest: a fixed-size block that starts
// with a marker found nowhere else in the program, followed by the manifest text padded with
// zero bytes. The kit builder patches it in place, so the program's length never changes.
inline constexpr size_t kManifestRegionSize = 512;
inline constexpr size_t kManifestMarkerSize = 16;
// The marker, read from this program's own region.
std::string_view ManifestMarker();
// The manifest built into this program.
Manifest BuiltInManifest();
// The offset of the region inside a program file's bytes; nothing unless the marker occurs
// exactly once.
std::optional<size_t> FindManifestRegion(std::span<const uint8_t> program);
// Writes the manifest into the region at `offset`; false when its text does not fit.
bool WriteManifestRegion(std::span<uint8_t> program, size_t offset, const Manifest& manifest);
// Reads the manifest from the region at `offset`.
std::optional<Manifest> ReadManifestRegion(std::span<const uint8_t> program, size_t offset);

}  // namespace fs::menu
