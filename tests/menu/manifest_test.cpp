// The manifest: its text, the region inside the program, and the kit the build assembles.
#include "menu/manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "harness.h"

namespace fs::menu::testing {
namespace {

namespace stdfs = std::filesystem;

// Checks the manifest as text, as a region patched into a program image, and as stamped into the
// built fsmenu.exe. Text goes through FormatManifest and ParseManifest; the region tests first
// find an offset and then read or write at it. Where FS_KIT_DIR is defined, the last test compares
// the stamped records with the files in the kit folder, then drives the menu through one whole
// copy with those same records as its settings.
TEST(Manifest, TextRoundTripsAndMalformedTextIsRefused) {
  const Manifest m = {{"fscode.txt", 12, 34}, {"fsmenu.exe", 56, 0}};
  EXPECT_EQ(FormatManifest(m), "fscode.txt 12 34\nfsmenu.exe 56 0\nend 0 0\n");
  EXPECT_EQ(ParseManifest(FormatManifest(m)), m);
  // In turn: empty text, no end line, a record with one number, a negative length, a check value
  // of 2147483647, and a check value that is not a number.
  for (const char* bad :
       {"", "fscode.txt 12 34\n", "fscode.txt 12\nend 0 0\n", "fscode.txt -1 0\nend 0 0\n",
        "fscode.txt 1 2147483647\nend 0 0\n", "fscode.txt 1 x\nend 0 0\n"}) {
    EXPECT_EQ(ParseManifest(bad), std::nullopt) << bad;
  }
}

TEST(Manifest, RegionIsFoundOnceAndPatchedInPlace) {
  // A program image: some bytes, the region as this program holds it, more bytes.
  std::vector<uint8_t> program(100, 0xAA);
  const std::string_view marker = ManifestMarker();
  program.insert(program.end(), marker.begin(), marker.end());
  // The zeros fill the region behind its marker and add 50 bytes after it, so a write that ran
  // past the region would still land inside the vector.
  program.resize(program.size() + kManifestRegionSize - kManifestMarkerSize + 50, 0);
  const std::optional<size_t> at = FindManifestRegion(program);
  ASSERT_EQ(at, 100u);
  const Manifest m = {{"fscode.txt", 1, 2}, {"readme.txt", 3, 4}};
  const size_t size = program.size();
  ASSERT_TRUE(WriteManifestRegion(program, *at, m));
  EXPECT_EQ(program.size(), size);
  EXPECT_EQ(ReadManifestRegion(program, *at), m);
  // Too long a manifest does not fit and leaves the region alone.
  Manifest big(40, {"fscode.txt", 1234567, 1234567});
  // Each record takes 27 characters as text, so 40 of them and the 8 of the end line come to 1088.
  EXPECT_FALSE(WriteManifestRegion(program, *at, big));
  EXPECT_EQ(ReadManifestRegion(program, *at), m);
  // A second marker makes the region ambiguous.
  program.insert(program.end(), marker.begin(), marker.end());
  EXPECT_EQ(FindManifestRegion(program), std::nullopt);
}

TEST(Manifest, UnstampedProgramListsTheKitFiles) {
  const Manifest m = BuiltInManifest();
  ASSERT_EQ(m.size(), std::size(kKitFiles));
  for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i].name, kKitFiles[i]);
}

#ifdef FS_KIT_DIR
std::vector<uint8_t> Bytes(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Kit, ManifestInsideTheBuiltProgramMatchesTheBuiltKit) {
  const stdfs::path kit = FS_KIT_DIR;
  const std::vector<uint8_t> program = Bytes(kit / "fsmenu.exe");
  const std::optional<size_t> at = FindManifestRegion(program);
  ASSERT_TRUE(at.has_value());
  const std::optional<Manifest> manifest = ReadManifestRegion(program, *at);
  ASSERT_TRUE(manifest.has_value());
  ASSERT_EQ(manifest->size(), std::size(kKitFiles));
  for (size_t i = 0; i < manifest->size(); ++i) {
    const ManifestRecord& r = (*manifest)[i];
    EXPECT_EQ(r.name, kKitFiles[i]);
    EXPECT_EQ(r.length, static_cast<int64_t>(stdfs::file_size(kit / r.name))) << r.name;
    // The manifest lies inside this very file, so stamping a check value would change the bytes it
    // was taken from; 0 stands in its place.
    if (r.name == kSelfFile) {
      EXPECT_EQ(r.check, 0);
    } else {
      EXPECT_EQ(r.check, ContentCheck(kit / r.name)) << r.name;
      EXPECT_GT(r.check, 0) << r.name;
    }
  }
  EXPECT_TRUE(ReadFile(kit / "fscode.txt").starts_with("//////// demo/")) << "a header per file";

  // A verified copy of the freshly built kit succeeds.
  MenuRun run;
  run.session.settings.kit = kit;
  run.session.settings.manifest = *manifest;
  stdfs::create_directories(run.dir / "A");
  run.script.Answer("M");
  run.script.Answer("YES");
  run.script.Answer("A:");
  std::string result;
  // The row is read before the N below is typed, while the result of the copy is still on the
  // screen.
  run.script.Then([&] { result = Row(20); });
  run.script.Answer("N");
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(result, "      Copy made successfully");
  for (const ManifestRecord& r : *manifest) {
    EXPECT_EQ(Bytes(run.dir / "A" / r.name), Bytes(kit / r.name)) << r.name;
  }
}
#endif

}  // namespace
}  // namespace fs::menu::testing
