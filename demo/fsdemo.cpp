#include "demo/fsdemo.h"

#include <string>

#include "demo/games.h"
#include "kit/error_handler.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/upper_case.h"

namespace fs::demo {

namespace {

using library::TextLines;

struct ScreenLine {
  int row;
  int col;
  const char* text;
};

// The supplier, its address and its telephone number are made up.
constexpr ScreenLine kIntroFirstHalf[] = {
    {3, 20, "FUNSPRITE Demonstration.      Nowhere Soft (a made-up firm)"},
    {4, 20, "-----------------------       1 Imaginary Road, Exampletown"},
    {5, 20, "                              Tel. 000 000 0000"},
    {7, 1, "                Welcome to a demonstration of FUNSPRITE."},
    {9, 3, "FUNSPRITE is a kit for learning to program by writing your own games."},
    {10, 3, "With a few simple CALLs your BASIC program defines coloured characters,"},
    {11, 3, "moves them about the screen as sprites, steers them from the keyboard,"},
    {12, 3, "fires missiles, finds out what hit what, plays music and asks questions."},
    {14, 3, "Writing games is the most enjoyable way there is to learn programming!"},
    {15, 3, "                                                                       "},
};

constexpr ScreenLine kIntroSecondHalf[] = {
    {16, 3, "All the games in this demonstration have been written using FUNSPRITE."},
    {17, 3, "To show the POWER of FUNSPRITE to those of you already familiar with"},
    {18, 3, "Basic, all the FUNSPRITE code used to create the demonstration games is"},
    {19, 3, "included in file FSCODE.TXT   "},
    {21, 3, "Each game is a short, readable program: change a speed, a colour or a"},
    {22, 3, "character, run it again and see what your change does. Then start a game"},
    {23, 3, "of your own - the kit looks after the hard parts, and tells you exactly"},
    {24, 3, "which CALL went wrong when one of its values is not right."},
};

constexpr ScreenLine kMoreFirst[] = {
    {3, 20, "FUNSPRITE Demonstration.    (continued)"},
    {4, 20, "-----------------------     "},
    {6, 3, "The full kit comes with a guide that explains every routine with short"},
    {7, 3, "examples, and a tutorial that builds a complete game step by step."},
    {8, 3, "Every demonstration game in this program is included as source code."},
    {9, 3, "To order the kit, run FSMENU and choose the order form: fill it in,"},
    {10, 3, "print it and post it to the address printed on the form. Orders are"},
    {11, 3, "sent out on disk within two weeks."},
    {13, 3, "Registered users get help by post from the FUNSPRITE help desk."},
};

constexpr ScreenLine kMoreSecond[] = {
    {15, 3, "Schools and clubs may copy this demonstration freely for their students:"},
    {16, 3, "FSMENU makes demonstration disks for you."},
    {18, 3, "System Requirements: 386 PC or better (286's & XT's will run slower) "},
    {19, 3, "                     QBasic           (which comes with DOS 5 and higher)"},
    {20, 3, "                     640 K Memory  +  VGA Monitor.  "},
};

constexpr ScreenLine kSlowdownAdvice[] = {
    {22, 3, "IF YOU ARE RUNNING THIS DEMO ON A 486, YOU MAY WANT TO ENTER A "},
    {23, 3, "SLOWDOWN FACTOR. IF SO, PLEASE DO THIS NOW, OTHERWISE JUST HIT ENTER:"},
    {24, 1, "(SEE FSDEMO.TXT FOR FACTORS TO SIMULATE QBASIC RUNNING ON YOUR PC)"},
};

constexpr const char* kSlowdownPrompt =
    "                               SLOWDOWN FACTOR (1 TO 3000) : ";

template <size_t N>
void Show(const ScreenLine (&lines)[N]) {
  for (const ScreenLine& line : lines) {
    platform::Locate(line.row, line.col);
    platform::Print(line.text, true);
  }
}

[[gnu::noinline]] void StartUp() {
  library::StartUp();
  kit::InstallGameErrorHandler(FsdemoInfo().name);
  library::ScreenMode = 1;
  library::RightLimit = 303;
  library::BottomLimit = 187;
  library::MusicSwitch = "Y";
  platform::SetMode(12);
  platform::ClearScreen();
  library::COLOUR("0", "background", 30, 25, 40);
  library::COLOUR("F", "text", 63, 63, 63);
}

[[gnu::noinline]] void Introduction() {
  Show(kIntroFirstHalf);
  library::PAUSE(2001);
  Show(kIntroSecondHalf);
  library::PAUSE(2001);
  platform::ClearScreen();

  Show(kMoreFirst);
  library::PAUSE(2001);
  Show(kMoreSecond);
  library::PAUSE(2001);
  Show(kSlowdownAdvice);
  // The cursor is on row 25 now. The range in the prompt is advice: any whole number is
  // stored. A fraction is rounded and a number outside 16 bits gives "Overflow" and the
  // question again, as INPUT does for an integer variable.
  library::SlowdownFactor = static_cast<int16_t>(platform::InputInteger(kSlowdownPrompt));
}

// Shows the menu and returns the key chosen, in upper case.
[[gnu::noinline]] std::string Menu() {
  library::RESETCOLOURS();
  library::COLOUR("0", "background", 30, 25, 40);
  TextLines.Fill({});
  TextLines[2] = "     FUNSPRITE DEMONSTRATIONS";
  TextLines[3] = "     ------------------------";
  TextLines[5] = "1 = Alien Invaders Demo";
  TextLines[6] = "2 = Duvud iv Izive Demo";
  TextLines[7] = "3 = Zidizez Idiz   Demo";
  TextLines[8] = "4 = Dare Zid       Demo";
  TextLines[9] = "5 = Question       Demo";
  TextLines[10] = "6 = Tank           Demo";
  TextLines[12] = "8 = 57-line Alien  Demo";
  TextLines[14] = "X = eXit";
  std::string menu_key = "1234568x";
  library::TEXTSCREEN(2, "Y", menu_key);
  platform::UpperCaseInPlace(menu_key);
  return menu_key;
}

struct MenuEntry {
  char key;
  void (*game)();
};

constexpr MenuEntry kGames[] = {
    {'1', ::AlienInvaders}, {'2', ::DuvudIvIzive}, {'3', ::ZidizezIdiz},     {'4', ::DareZid},
    {'5', ::GeographyQuiz}, {'6', ::TankAttack},   {'8', ::AlienInvaders57},
};

void PlayChosenGame(const std::string& key) {
  for (const MenuEntry& entry : kGames) {
    if (key.size() != 1 || key[0] != entry.key) continue;
    library::UnbindAllKeys();
    entry.game();
  }
}

}  // namespace

const platform::ProgramInfo& FsdemoInfo() {
  static const platform::ProgramInfo info{
      "fsdemo", "The FUNSPRITE demonstration: seven games written with the kit", {}};
  return info;
}

// It stays on the stack while a game runs, so what it calls once is not inlined: a page's
// every sleep leaves and re-enters each function on the stack, at a cost by its size.
void FsdemoMain() {
  try {
    StartUp();
    Introduction();
    for (;;) {
      const std::string key = Menu();
      if (key == "X") return;
      PlayChosenGame(key);
    }
  } catch (const platform::BasicError& error) {
    // A run-time error outside any library routine (the game's own statements, the
    // platform operations it calls directly) reaches the same handler; the call site is
    // not known there. Nothing is left to resume at this level.
    kit::HandleGameError(error, library::Where{});
    throw platform::ProgramExit{kit::kRunTimeErrorStatus};
  }
}

}  // namespace fs::demo
