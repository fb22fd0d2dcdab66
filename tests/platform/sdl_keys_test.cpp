// The window's keyboard: SDL's key events as the program sees them, F12's screenshot and
// F11's clip that never reach the program, and Alt+Enter that is not an Enter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/platform/gif_clip.h"

namespace fs::platform {
namespace {

namespace fsys = std::filesystem;

class Keys : public KeySink {
 public:
  bool PushKey(uint16_t code) override {
    codes.push_back(code);
    return true;
  }
  bool HasKey() const override { return !codes.empty(); }
  std::vector<uint16_t> codes;
};

void KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

void Text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  SDL_PushEvent(&event);
}

// The title of the backend's window (the only one open).
std::string WindowTitle() {
  for (Uint32 id = 1; id < 10000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
  }
  return "";
}

class SdlKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A folder of each test's own: ctest runs them at the same time.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fsys::temp_directory_path() / "fs_sdl_keys_test" / test->name();
    fsys::remove_all(dir_);
    fsys::create_directories(dir_);
    old_ = fsys::current_path();
    fsys::current_path(dir_);
  }
  void TearDown() override { fsys::current_path(old_); }

  // Keys reach the program in its waits.
  std::vector<uint16_t> Deliver(SdlBackend& backend) {
    Keys keys;
    backend.WaitUntil(backend.NowMicros() + 20000, false, keys);
    return keys.codes;
  }

  static RunOptions Titled() {
    RunOptions options;
    options.title = "fstest";
    return options;
  }
  // pixels_ and palette_ in the window, a black screen unless the test changes them.
  void Show(SdlBackend& backend) { backend.Present(Frame{320, 200, pixels_.data(), &palette_}); }

  fsys::path dir_, old_;
  std::array<Rgb6, 256> palette_{};
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(320 * 200, 0);
};

TEST_F(SdlKeysTest, KeysAsThePcGivesThem) {
  SdlBackend backend(Titled());
  constexpr uint16_t kExt = KeySink::kExtended;
  struct Case {
    SDL_Keycode sym;
    uint16_t code;
  } cases[] = {{SDLK_RETURN, 13},        {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
               {SDLK_ESCAPE, 27},        {SDLK_UP, kExt + 72},     {SDLK_DOWN, kExt + 80},
               {SDLK_LEFT, kExt + 75},   {SDLK_RIGHT, kExt + 77},  {SDLK_HOME, kExt + 71},
               {SDLK_END, kExt + 79},    {SDLK_PAGEUP, kExt + 73}, {SDLK_PAGEDOWN, kExt + 81},
               {SDLK_INSERT, kExt + 82}, {SDLK_DELETE, kExt + 83}, {SDLK_F1, kExt + 59},
               {SDLK_F8, kExt + 66}};
  for (const Case& c : cases) {
    KeyDown(c.sym);
    EXPECT_EQ(Deliver(backend), std::vector<uint16_t>{c.code}) << SDL_GetKeyName(c.sym);
  }
  // Printable keys come as text, capitals kept.
  Text("Q");
  Text(" ");
  EXPECT_EQ(Deliver(backend), (std::vector<uint16_t>{'Q', ' '}));
}

// F9 shows the overlay; F10 pauses and then lets one wait (the end of a frame) through a
// press, Shift+F10 runs on. None of them reaches the program; keys typed while it is held
// reach it afterwards.
TEST_F(SdlKeysTest, F9ShowsTheOverlayF10StepsAFrameShiftF10RunsOn) {
  SdlBackend backend(Titled());
  Show(backend);
  KeyDown(SDLK_F9);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_TRUE(backend.session().overlay());

  KeyDown(SDLK_F10);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_EQ(WindowTitle(), "fstest - paused: F10 steps a frame, Shift+F10 runs on");
  // Held at the start of the next wait until F10 lets it through.
  Text("a");
  KeyDown(SDLK_F10);
  const int64_t before = backend.NowMicros();
  EXPECT_EQ(Deliver(backend), std::vector<uint16_t>{'a'});
  EXPECT_LT(backend.NowMicros() - before, 100000) << "the time held does not count";
  KeyDown(SDLK_F10, KMOD_LSHIFT);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_EQ(WindowTitle(), "fstest");
  KeyDown(SDLK_F9);
  Deliver(backend);
  EXPECT_FALSE(backend.session().overlay());
}

TEST_F(SdlKeysTest, F12SavesTheScreenAndDoesNotReachTheProgram) {
  SdlBackend backend(Titled());
  Show(backend);
  KeyDown(SDLK_F12);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_TRUE(fsys::exists(dir_ / "fsshot-001.png"));
  KeyDown(SDLK_F12);
  Deliver(backend);
  EXPECT_TRUE(fsys::exists(dir_ / "fsshot-002.png"));
}

TEST_F(SdlKeysTest, F11RecordsAClipAndDoesNotReachTheProgram) {
  SdlBackend backend(Titled());
  palette_[1] = {63, 63, 63};
  Show(backend);
  KeyDown(SDLK_F11);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_EQ(WindowTitle(), "fstest - recording fsclip-001.gif (F11 stops)");
  pixels_[100] = 1;
  Deliver(backend);
  KeyDown(SDLK_F11);
  EXPECT_TRUE(Deliver(backend).empty());
  EXPECT_EQ(WindowTitle(), "fstest - Saved fsclip-001.gif");
  const auto clip = testing::ReadGif((dir_ / "fsclip-001.gif").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(std::vector<int>({clip->width, clip->height}), std::vector<int>({320, 200}));
  ASSERT_EQ(clip->frames.size(), 2u);
  EXPECT_EQ(clip->frames[1].At(320, 100, 0), 0xFFFFFFu);
  EXPECT_GE(clip->frames[0].delay, 2);
  KeyDown(SDLK_F11);
  Deliver(backend);
  EXPECT_TRUE(backend.session().clip_open());
  EXPECT_EQ(backend.session().clip_path(), "fsclip-002.gif");
}

TEST_F(SdlKeysTest, AltEnterIsForTheWindowNotTheProgram) {
  SdlBackend backend(Titled());
  KeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_TRUE(Deliver(backend).empty());
}

TEST_F(SdlKeysTest, TypedLettersBeyondAsciiComeAsTheCodePagesCharacters) {
  SdlBackend backend(Titled());
  Text("Zo\xc3\xab");  // Zoë
  Text(
      "Qu\xc3\xa9"
      "bec");             // Québec
  Text("\xe2\x82\xac!");  // the euro sign is not in the code page
  EXPECT_EQ(Deliver(backend),
            (std::vector<uint16_t>{'Z', 'o', 137, 'Q', 'u', 130, 'b', 'e', 'c', '!'}));
}

}  // namespace
}  // namespace fs::platform
