/*
 * Holds the storage for the settings and tables that the game and the routines share, and returns
 * all of it to its initial state. StartUp runs the reset first and only then sets MaxSprites,
 * MaxChars and the palette entries, which the reset would otherwise wipe out. Until that has
 * happened MaxSprites is 0.
 */
#include "library/shared_state.h"

#include "library/startup.h"
#include "library/tables.h"

namespace fs::library {

int16_t MaxSprites = 0;
int16_t MaxChars = 0;
int16_t HighestSprite = 0;
int16_t ScreenMode = 0;
int16_t TopLimit = 0, BottomLimit = 0, LeftLimit = 0, RightLimit = 0;
int16_t SlowdownFactor = 0;
int16_t LastKeyCode = 0;
std::string MusicSwitch;
std::string MusicQueue;
std::string ErrorMessage;
bool QuestionPending = false;
std::string AnswerText;
int16_t PendingQuestion = 0, QuestionRow = 0, QuestionCol = 0, AnswerRow = 0, AnswerCol = 0;
bool NoErase = false;

GameTable<GameTable<std::string, 0, 30>, 0, 20> CharPicture;
GameTable<std::string, 0, 30> TextLines;
GameTable<std::string, 0, 20> QuestionText;
GameTable<std::string, 0, 20> QuestionAnswers;

namespace detail {
Tables tables;
// Fixed before any code runs: a game's global may call INFO before the start-up.
constinit const Sprite* const sprite_slots = tables.Sprites.data();
// sprite_slots points at the table's first entry, so sprite n is at sprite_slots[n] only while the
// table starts at 0.
static_assert(decltype(tables.Sprites)::kLow == 0);
}  // namespace detail

void ResetSharedState() {
  MaxSprites = MaxChars = HighestSprite = ScreenMode = 0;
  TopLimit = BottomLimit = LeftLimit = RightLimit = 0;
  SlowdownFactor = LastKeyCode = 0;
  MusicSwitch.clear();
  MusicQueue.clear();
  ErrorMessage.clear();
  QuestionPending = false;
  AnswerText.clear();
  PendingQuestion = QuestionRow = QuestionCol = AnswerRow = AnswerCol = 0;
  NoErase = false;
  for (auto& rows : CharPicture) rows.Fill({});
  TextLines.Fill({});
  QuestionText.Fill({});
  QuestionAnswers.Fill({});
  // Assigning over the same object keeps sprite_slots valid, as the table's address does not
  // change.
  detail::tables = detail::Tables{};
}

}  // namespace fs::library
