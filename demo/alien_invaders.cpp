// Alien Invaders: a cannon on the ground against 30 aliens that drift down, six levels,
// each faster and with fewer missiles.
//
// Runs alone with fsgame alien_invaders.cpp; fsdemo calls AlienInvaders() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// Sprite numbers. Aliens and missiles each take an unbroken run, because ACTIVE and CHECKHIT are
// given a first and a last number; the rows and columns in SetUpLevel must create exactly as many
// aliens as 10..39 holds.
constexpr int kCannon = 1;
constexpr int kBomb = 4;
constexpr int kFirstAlien = 10;
constexpr int kLastAlien = 39;
constexpr int kFirstMissile = 40;
constexpr int kLastMissile = 44;
constexpr int kLastLevel = 6;

// The game's own values while it runs.
struct GameState {
  // SetUpLevel adds one before a level starts, so 0 here, or after a loss, leads to level 1.
  int level = 0;
  int score = 0;
  bool play_on = true;  // while another level or game follows
  bool level_over = false;
  int next_missile = kFirstMissile;  // 40..44 in turn
  int missiles_left = 0;
};

void TitleScreen() {
  TextLines[2] = "                        ALIEN INVADERS   Demo Game";
  TextLines[3] = "                        --------------------------";
  TextLines[5] = "                        BY:   I. M. Aginary";  // a made-up author
  TextLines[10] = "             Direction keys move cannon, space bar fires missile.";
  TextLines[11] = "             There are 6 levels of increasing difficulty.";
  TextLines[12] = "             You only have so many missiles each level  ";
  TextLines[13] = "                      PLEASE SAVE THE WORLD !!  ";
  TEXTSCREEN(2, "Y", "");
}

// The first index is the picture number that CREATE, SHOOT and CHANGECHAR use later: 1 cannon, 2
// alien, 3 missile, 4 bomb, 5 an alien hit once. The second is the row within the picture, so the
// order of the assignments doesn't matter, but DEFINECHAR comes after them all.
void DefinePictures() {
  CharPicture[1][5] = "       7        ";
  CharPicture[1][6] = "       7        ";
  CharPicture[1][7] = "      373       ";
  CharPicture[1][8] = " 11111111111111 ";
  CharPicture[1][10] = " 11111111111111 ";
  CharPicture[1][9] = "111 1 1 1 1 1 11";
  CharPicture[1][11] = "  6 6      6 6  ";
  CharPicture[1][12] = "   6        6   ";

  CharPicture[2][1] = "       7        ";
  CharPicture[2][2] = "      747       ";
  CharPicture[2][3] = "    7744477     ";
  CharPicture[2][4] = "   774444477    ";
  CharPicture[2][5] = "  77444444477   ";
  CharPicture[2][6] = " 7777777777777  ";
  CharPicture[2][7] = "848484848484848 ";
  CharPicture[2][8] = "848484848484848 ";
  CharPicture[2][9] = " 4 4 4 4 4 4 4  ";

  CharPicture[3][1] = "       F        ";
  CharPicture[3][2] = "       F        ";
  CharPicture[3][3] = "       F        ";
  CharPicture[3][4] = "       F        ";
  CharPicture[3][5] = "       F        ";
  CharPicture[3][6] = "      F4F       ";
  CharPicture[3][7] = "       4        ";

  CharPicture[4][3] = "        4       ";
  CharPicture[4][4] = "     4  4  4    ";
  CharPicture[4][5] = "       444      ";
  CharPicture[4][6] = "      44444     ";
  CharPicture[4][7] = "        4       ";
  CharPicture[4][8] = "      4   4     ";

  // The same shape as picture 2 with colour 7 changed to 5, so a damaged alien keeps its outline.
  CharPicture[5][1] = "       5        ";
  CharPicture[5][2] = "      545       ";
  CharPicture[5][3] = "    5544455     ";
  CharPicture[5][4] = "   554444455    ";
  CharPicture[5][5] = "  55444444455   ";
  CharPicture[5][6] = " 5555555555555  ";
  CharPicture[5][7] = "848484848484848 ";
  CharPicture[5][8] = "848484848484848 ";
  CharPicture[5][9] = " 4 4 4 4 4 4 4  ";

  DEFINECHAR();
}

// Starts the next level from an empty field. Score is left alone, so it carries over from a
// cleared level; only EndScreen resets it.
void SetUpLevel(GameState& game) {
  ++game.level;
  DELETE(1, 90);
  ClearScreen();
  MUSIC("C", "L64", "T255", "O1", "ABAB");
  CREATE(kCannon, 1, 160, 174, 0, 5, 90, "S", "S", "");
  int sprite = kFirstAlien;
  // 9 on level 1, 19 on level 6. A first hit doubles it in MissileHits.
  const int speed = 2 * game.level + 7;
  // Three rows (10, 30, 50) of ten columns (30 to 300) make 30 aliens, numbered 10 to 39.
  for (int row = 10; row <= 50; row += 20) {
    for (int col = 30; col <= 300; col += 30) {
      CREATE(sprite, 2, col, row, speed, 5, 180, "W", "W", "");
      ++sprite;
    }
  }
  CONTROL(kCannon, "Y", "N", 5, "Up", 0, 0, 0, 0, "Down", 0, 0, 0, 0, "Left-arrow", 75, 1, 0, 3,
          "Right arrow", 77, 1, 0, 3);
  COLOUR("E", "ground", 0, 3, 18);
  TRACK("ROW", 187, 1, 320, 3, "E");
  game.next_missile = kFirstMissile;
  // 150 missiles on level 1, 15 fewer on each later level, 75 on level 6.
  game.missiles_left = (7 - game.level) * 15 + 60;
  game.level_over = false;
}

// Over the playfield: what happened on row 10 and the question on row 12. True for Y.
bool PlayAgain(const char* what_happened, const char* question) {
  TextLines[10] = what_happened;
  TextLines[12] = question;
  // The string goes in as the keys accepted and comes back as the key pressed.
  std::string answer = "YN";
  TEXTSCREEN(1, "N", answer);
  return answer == "Y";
}

// A loss ends the level; Y starts a new game from level 1.
void EndScreen(GameState& game, const char* what_happened, const char* question) {
  game.play_on = PlayAgain(what_happened, question);
  game.level_over = true;
  game.score = 0;
  game.level = 0;
}

void ShowStatus(const GameState& game) {
  Locate(1, 1);
  Print("Level");
  Print(game.level);
  Print("Score");
  Print(game.score);
  Print("Missiles left");
  Print(game.missiles_left, true);
}

// Fires at most one missile a frame. With none left, the space bar plays no sound and uses up no
// sprite number.
void Fire(GameState& game) {
  if (LastKeyCode != 32 || game.missiles_left <= 0) return;
  MUSIC("S", "L64", "T255", "O1", "ABCDEFG>ABCDEFG>ABCDEFG");
  SHOOT(game.next_missile, 3, kCannon, 0, 40, 9, "D", "D");
  ++game.next_missile;
  // After 44 comes 40 again, so five sprites serve all the shots of a level.
  if (game.next_missile > kLastMissile) game.next_missile = kFirstMissile;
  --game.missiles_left;
}

// An alien takes two hits: the first damages it and scores 10, the second removes it without a
// score. The picture number alone records which hit is due.
void MissileHits(GameState& game) {
  for (int m = kFirstMissile; m <= kLastMissile; ++m) {
    int count = 0;
    ACTIVE(m, 0, count);
    if (count != 1) continue;
    int hit = 0;
    CHECKHIT(m, kFirstAlien, kLastAlien, 8, hit);
    if (hit == 0) continue;
    int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
    std::string edge;
    INFO(hit, col, row, speed, direction, char_no, edge, pixelspermove);
    if (char_no == 2) {
      CHANGECHAR(hit, 5);
      int new_direction = 0;
      // Straight down is 180, so the alien veers by up to 60 degrees to either side but still
      // descends and can still land.
      RANDOM(120, 240, new_direction);
      MOTION(hit, speed * 2, new_direction, -1);
      // The missile goes on a first hit too; left in flight, it could strike the same alien again
      // in the next frame and finish it.
      DELETE(m, 0);
      game.score += 10;
    } else {
      DELETE(m, 0);
      DELETE(hit, 0);
    }
  }
}

void Landing(GameState& game) {
  int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
  std::string edge;
  for (int alien = kFirstAlien; alien <= kLastAlien; ++alien) {
    INFO(alien, col, row, speed, direction, char_no, edge, pixelspermove);
    // Row 180 is below the cannon's row, 174, and just above the bottom limit, 187.
    if (row >= 180) {
      EndScreen(game, "        We landed - you lose! ", "        Play again? (Y/N)");
      // One landing shows one loss screen: the scan stops at the first alien down.
      return;
    }
  }
}

// Damaged aliens still count as active, so the level lasts until each has been hit twice.
void LevelCleared(GameState& game) {
  int count = 0;
  ACTIVE(kFirstAlien, kLastAlien, count);
  if (count != 0) return;
  TextLines[10] = "     Well done, you got them all!";
  std::string keys;
  if (game.level < kLastLevel) {
    TextLines[11] = "     Want to go to next level? (Y/N)";
    keys = "YN";
  } else {
    TextLines[11] = "   Congratulations ; you got to the";
    TextLines[12] = "                 end of the game";
    TextLines[14] = "   Press M for Menu";
    // M is the only key accepted here, so play_on below becomes false and the game returns to its
    // caller.
    keys = "M";
  }
  TEXTSCREEN(2, "N", keys);
  game.level_over = true;
  game.play_on = keys == "Y";
}

// One bomb falls at a time. The alien is picked from all 30 numbers, and a number whose alien is
// gone drops nothing this frame, so bombs thin out as aliens are shot: with 3 left, 27 of the 30
// numbers give none.
void DropBomb(const GameState& game) {
  int count = 0;
  ACTIVE(kBomb, 0, count);
  if (count != 0) return;
  int alien = 0;
  RANDOM(kFirstAlien, kLastAlien, alien);
  ACTIVE(alien, 0, count);
  if (count == 0) return;
  // Halves round to the even number: level 1 gives 37.5, so 38; level 3 gives 38.5, also 38; level
  // 5 gives 39.5, so 40.
  const int speed = static_cast<int>(RoundHalfEven(game.level / 2.0 + 37));
  SHOOT(kBomb, 4, alien, kCannon, speed, 14, "D", "D");
}

void CannonHit(GameState& game) {
  int hit = 0;
  CHECKHIT(kCannon, kBomb, 0, 8, hit);
  if (hit == 0) return;
  EndScreen(game, "     We hit your canon - you lose!", "     Play again? (Y/N)");
}

// Every step runs even after an earlier one ended the level; the loop test waits for the
// end of the frame.
void PlayFrame(GameState& game) {
  // Sprites move first, so the hit and landing checks below work on this frame's positions. The
  // status is printed before Fire and MissileHits, so a shot or a score shows one frame later.
  MOVE();
  MUSIC("C", "L54", "T255", "O4", "GAGAGA");
  ShowStatus(game);
  Fire(game);
  MissileHits(game);
  Landing(game);
  LevelCleared(game);
  DropBomb(game);
  CannonHit(game);
}

}  // namespace

void AlienInvaders() {
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 303;
  BottomLimit = 187;
  ClearScreen();
  COLOUR("0", "background", 55, 40, 30);
  TitleScreen();
  DefinePictures();

  // Made afresh on each call, so a game started again from the menu begins at level 1 with no
  // score.
  GameState game;
  while (game.play_on) {
    // Clears level_over, without which the inner loop would not run for a second level.
    SetUpLevel(game);
    while (!game.level_over) PlayFrame(game);
  }
}

int main(int argc, char** argv) { return RunGame(argc, argv, "alien_invaders", AlienInvaders); }
