// The Geography Quiz as two players meet it: questions typed through MOVE and judged,
// wrong tries, falls at the hurdle, turns and the winner.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/machine.h"
#include "tests/demo/demo_fixture.h"
#include "tests/platform/test_backend.h"

namespace fs::demo {
namespace {

namespace lib = fs::library;
using testing::FindOnScreen;
using testing::ScreenRow;
using testing::ScreenRowTrimmed;

// Leaves the game from inside a frame once a test has seen what it wanted.
struct StopGame {};

// An accepted answer to each question, as a player who knows it would type it.
const std::array<std::string, 11> kKnownAnswer = {"",           "Paris",     "28",     "Austria",
                                                  "Canberra",   "Australia", "India",  "Pacific",
                                                  "Madagascar", "wool",      "Belgium"};

using testing::InfoOf;
using testing::SpriteInfo;

// Whose turn it is and how far each runner got, as the players see it at the start of a
// frame: the runner of the player whose turn it is runs, the other stands; a runner
// stands before, or runs from, column 100 x its stage.
struct Race {
  int current_player = 1;
  int stage[3] = {};
};

Race RaceNow() {
  Race race;
  race.current_player = InfoOf(1).speed > 0 ? 1 : 2;
  for (int p = 1; p <= 2; ++p) race.stage[p] = InfoOf(p).col / 100;
  return race;
}

// Every question of the quiz asks question q: whatever the draw, q is asked.
void AskOnly(int q) {
  for (int n = 1; n <= 10; ++n) {
    lib::QuestionText[n] = lib::QuestionText[q];
    lib::QuestionAnswers[n] = lib::QuestionAnswers[q];
  }
}

constexpr const char* kWrongMessage = "Sorry, that's wrong, try again.  Hit any key";

// Runs the quiz on a virtual clock. In every frame (right after MOVE) the typing queued
// with Queue is fed to the keyboard one key a frame, as fast as MOVE reads it; and when
// MOVE has just read Enter for an open question, the key for the pause that follows a
// judged answer is pressed (continue_key; 0: nobody presses it).
class GeographyQuizTest : public testing::DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    library::WatchFrames([this] { Frame(); });
  }

  // Runs the game as chosen from the menu. True when it returned to the menu; false when
  // a test stopped it or it waited for a key that nobody pressed.
  bool Play() {
    PressKey(' ');  // past the title screen
    try {
      end = Run([] { GeographyQuiz(); });
    } catch (const StopGame&) {
      return false;
    }
    return end.returned;
  }

  void Queue(const std::string& keys) {
    for (char c : keys) typing_.push_back(static_cast<unsigned char>(c));
  }
  bool Typing() const { return !typing_.empty() || platform::Machine::Current().HasKey(); }
  // Keys go to the machine in use, which a test may replace by one of its own.
  static void PressKey(uint16_t code) { platform::Machine::Current().PushKey(code); }

  // The test's own look at each frame, after the fixture's bookkeeping.
  std::function<void(const Race&)> on_frame;
  uint16_t continue_key = ' ';
  testing::RunEnd end;  // how the last Play ended, unless a test stopped it

  int games = 0;        // games begun
  int frames = 0;       // frames of the current game, from 1
  int turn_frames = 0;  // frames of the current turn, from 1 (pauses do not count)
  int turns_ended = 0;  // turns that ended before this frame
  // What the frame before judged: a right answer, a fall, or a wrong try; the wrong
  // tries at the current question so far.
  bool answered = false;
  bool fell = false;
  bool wrong = false;
  int wrong_tries = 0;

 private:
  void Frame() {
    const Race race = RaceNow();
    answered = fell = false;
    // Stages only grow within a game: a smaller sum means a new game has begun.
    const int stages = race.stage[1] + race.stage[2];
    if (games == 0 || stages < last_stages_) {
      ++games;
      frames = 0;
      turn_frames = 0;
      wrong_tries = 0;
    } else if (race.current_player != last_player_) {  // the turn ended in the frame before
      ++turns_ended;
      turn_frames = 0;
      wrong_tries = 0;
      fell = InfoOf(last_player_).char_no == 6;  // the fallen runner
      answered = !fell;
    }
    // The message lasts until the question is shown again in this frame.
    wrong = ScreenRowTrimmed(21) == kWrongMessage;
    if (wrong) ++wrong_tries;
    last_stages_ = stages;
    last_player_ = race.current_player;
    ++frames;
    ++turn_frames;
    if (on_frame) on_frame(race);
    if (lib::LastKeyCode == 13 && lib::QuestionPending && continue_key != 0) {
      PressKey(continue_key);
    }
    if (!typing_.empty() && !platform::Machine::Current().HasKey()) {
      PressKey(typing_.front());
      typing_.pop_front();
    }
    if (frames > 10000) throw StopGame{};  // a test that lost its way
  }

  std::deque<uint16_t> typing_;
  int last_stages_ = 0;
  int last_player_ = 1;
};

TEST_F(GeographyQuizTest, FillsTheTenQuestionsAndShowsPlayerOnesFirst) {
  std::array<std::string, 11> texts, answers;
  std::string first_row;
  on_frame = [&](const Race&) {
    if (frames < 2) return;
    for (int q = 1; q <= 10; ++q) {
      texts[q] = lib::QuestionText[q];
      answers[q] = lib::QuestionAnswers[q];
    }
    first_row = ScreenRowTrimmed(15);
    throw StopGame{};
  };
  Play();
  EXPECT_EQ(texts[1], "What is the|capital city of|France?");
  EXPECT_EQ(texts[2],
            "What is the|population of Canada|a) 2 million ?|b) 170 million ?|c) 28 million ?");
  EXPECT_EQ(answers[2], "c 28 ");
  EXPECT_EQ(answers[3], "France Switzerland Austria");
  EXPECT_EQ(answers[9], "sheep wool");
  EXPECT_EQ(texts[10], "Which country hosts the|headquarters of the EEC?");
  EXPECT_EQ(answers[10], "Belgium");
  // The question is player 1's: on the left, from text row 15, column 5.
  const int q = lib::PendingQuestion;
  ASSERT_GE(q, 1);
  ASSERT_LE(q, 10);
  EXPECT_EQ(first_row, "    " + texts[q].substr(0, texts[q].find('|')));
  EXPECT_EQ(ScreenRow(4).substr(0, 11), "  Player 1:");
  EXPECT_EQ(ScreenRow(7).substr(0, 11), "  Player 2:");
  EXPECT_EQ(ScreenRow(10).substr(0, 26), "         Player 1 Question");
  EXPECT_EQ(ScreenRowTrimmed(10).substr(49), "Player 2 Question");
}

struct AnswerCase {
  int question;
  const char* typed;
  bool right;
};

class AnswerTest : public GeographyQuizTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, IsJudgedWhenEnterIsPressed) {
  const AnswerCase c = GetParam();
  bool judged = false;
  std::string echo, message, next_line;
  Race after;
  int tries_after = -1;
  bool fell_after = true;
  on_frame = [&](const Race& race) {
    if (frames == 1) {
      AskOnly(c.question);  // the draw falls on this question
      Queue(std::string(c.typed) + "\r");
    }
    if (lib::LastKeyCode == 13) echo = ScreenRowTrimmed(20);
    if (answered || wrong || fell) {  // judged the frame before
      judged = true;
      message = ScreenRowTrimmed(21);
      next_line = ScreenRowTrimmed(22);
      after = race;
      tries_after = wrong_tries;
      fell_after = fell;
      throw StopGame{};
    }
  };
  Play();
  ASSERT_TRUE(judged);
  std::string typed_line = std::string("    ") + c.typed;
  typed_line.erase(typed_line.find_last_not_of(' ') + 1);
  EXPECT_EQ(echo, typed_line);
  EXPECT_FALSE(fell_after);
  if (c.right) {
    EXPECT_EQ(message, "That's right!  Well done.  Now it's player  2 's turn.");
    EXPECT_EQ(next_line, "Press any key to continue");
    EXPECT_EQ(after.stage[1], 2);
    EXPECT_EQ(tries_after, 0);
    EXPECT_EQ(after.current_player, 2);
    // The runner stands before its next hurdle; the other one runs.
    EXPECT_EQ(InfoOf(1).col, 200);
    EXPECT_EQ(InfoOf(1).speed, 0);
    EXPECT_EQ(InfoOf(2).speed, 12);
  } else {
    EXPECT_EQ(message, kWrongMessage);
    EXPECT_EQ(after.stage[1], 1);
    EXPECT_EQ(tries_after, 1);
    EXPECT_EQ(after.current_player, 1);
    EXPECT_EQ(InfoOf(1).speed, 12);  // still running
  }
}

INSTANTIATE_TEST_SUITE_P(
    TheTenQuestions, AnswerTest,
    ::testing::Values(AnswerCase{1, "Paris", true}, AnswerCase{1, "paris", true},
                      AnswerCase{1, "Pari", false}, AnswerCase{1, "", false},
                      AnswerCase{2, "c", true}, AnswerCase{2, "28", true},
                      AnswerCase{2, "C 28", true}, AnswerCase{2, "b", false},
                      AnswerCase{2, "28 million", false}, AnswerCase{3, "France", true},
                      AnswerCase{3, "switzerland", true}, AnswerCase{3, "AUSTRIA", true},
                      AnswerCase{3, "Switzerland Austria", true}, AnswerCase{3, "Aus", false},
                      AnswerCase{3, "Italy", false}, AnswerCase{4, "Canberra", true},
                      AnswerCase{4, "Sydney", false}, AnswerCase{5, "Australia", true},
                      AnswerCase{5, "Australasia", true}, AnswerCase{5, "Australian", true},
                      AnswerCase{6, "India", true}, AnswerCase{7, "Pacific", true},
                      AnswerCase{7, "Atlantic", false}, AnswerCase{8, "Madagascar", true},
                      AnswerCase{9, "sheep wool", true}, AnswerCase{9, "sheep", true},
                      AnswerCase{9, "wool", true}, AnswerCase{9, "lamb", false},
                      AnswerCase{10, "Belgium", true}, AnswerCase{10, "Brussels", false}));

TEST_F(GeographyQuizTest, ThreeWrongTriesMakeTheRunnerFallAndShowTheAnswer) {
  std::vector<int> wrong_before_enter;
  bool fell_seen = false;
  Race after;
  on_frame = [&](const Race& race) {
    if (frames == 1) {
      AskOnly(3);
      Queue("Rome\rBerne\rParis\r");
    }
    if (lib::LastKeyCode == 13) wrong_before_enter.push_back(wrong_tries);
    if (fell) {
      fell_seen = true;
      after = race;
      throw StopGame{};
    }
  };
  Play();
  ASSERT_TRUE(fell_seen);
  EXPECT_EQ(wrong_before_enter, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(wrong_tries, 0);
  EXPECT_EQ(after.stage[1], 1);
  EXPECT_EQ(after.current_player, 2);
  EXPECT_EQ(InfoOf(1).char_no, 6);  // the fallen runner
  EXPECT_EQ(InfoOf(1).speed, 0);
  EXPECT_EQ(ScreenRowTrimmed(21), "Sorry, you fell at the hurdle!");
  EXPECT_EQ(ScreenRowTrimmed(22), "The correct answer is France Switzerland Austria");
  EXPECT_EQ(ScreenRowTrimmed(23), "Now it's Player  2 's turn");
  // Player 2's runner now runs from the start of its own stage.
  EXPECT_EQ(InfoOf(2).col, 100);
  EXPECT_EQ(InfoOf(2).speed, 12);
  EXPECT_FALSE(lib::QuestionPending);
}

// With run speed 12 a runner steps on every 94th MOVE, 3 pixels a step; on its 22nd
// step, about 34 s into the turn, it stands 4 columns and 4 rows from its hurdle, within
// range 10.
TEST_F(GeographyQuizTest, ARunnerNotStoppedFallsOnItsTwentySecondStep) {
  std::array<std::vector<int>, 3> cols;  // each runner's column in the frames of its turn
  std::vector<int> turn_lengths;
  std::vector<double> turn_seconds;  // from the turn's first frame to the fall
  double turn_start = 0;
  std::vector<SpriteInfo> fallen;
  std::vector<std::string> answer_lines;
  on_frame = [&](const Race& race) {
    const double now = static_cast<double>(platform::Machine::Current().Now()) / 1e6;
    const int other_player = 3 - race.current_player;
    if (fell) {  // seen in the first frame after the fall
      turn_seconds.push_back(now - turn_start);
      turn_lengths.push_back(static_cast<int>(cols[other_player].size()));
      fallen.push_back(InfoOf(other_player));
      answer_lines.push_back(ScreenRowTrimmed(FindOnScreen("The correct answer is")));
      if (turns_ended == 2) throw StopGame{};
    }
    if (frames == 1) AskOnly(1);
    if (turn_frames == 1) turn_start = now;
    cols[race.current_player].push_back(InfoOf(race.current_player).col);
    // Nobody types; the player presses a key once the runner lies at the hurdle.
    if (turn_frames == 2068) PressKey(' ');
  };
  Play();
  ASSERT_EQ(turn_lengths, (std::vector<int>{2068, 2068}));
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(turn_seconds[p - 1], 2068 / 60.0, 0.05);  // the frame after the 2068th
    EXPECT_EQ(cols[p][93 - 1], 100);                      // no step before the 94th frame
    EXPECT_EQ(cols[p][94 - 1], 103);                      // the first step
    EXPECT_EQ(cols[p][2067 - 1], 163);                    // 21 steps: 11 from the hurdle
    EXPECT_EQ(cols[p][2068 - 1], 166);                    // 22 steps: 8 from the hurdle
    EXPECT_EQ(fallen[p - 1].char_no, 6);
    EXPECT_EQ(fallen[p - 1].col, 166);
    EXPECT_EQ(fallen[p - 1].speed, 0);
    EXPECT_EQ(answer_lines[p - 1], "The correct answer is Paris");
  }
}

TEST_F(GeographyQuizTest, ARightAnswerInTheFallingFrameNeverFalls) {
  int enter_frame = 0;
  bool ended = false;
  Race after;
  bool fell_after = true, answered_after = false;
  on_frame = [&](const Race& race) {
    if (turns_ended == 1) {
      ended = true;
      after = race;
      fell_after = fell;
      answered_after = answered;
      throw StopGame{};
    }
    if (frames == 1) AskOnly(1);
    // "Paris" and Enter, one key a frame from the next, the Enter read in the 2068th.
    if (turn_frames == 2068 - 6) Queue("Paris\r");
    if (lib::LastKeyCode == 13) enter_frame = turn_frames;
  };
  Play();
  ASSERT_TRUE(ended);
  EXPECT_EQ(enter_frame, 2068);
  EXPECT_FALSE(fell_after);
  EXPECT_TRUE(answered_after);
  EXPECT_EQ(after.stage[1], 2);
  EXPECT_EQ(InfoOf(1).char_no, 1);
  EXPECT_EQ(InfoOf(1).col, 200);
}

TEST_F(GeographyQuizTest, AThirdWrongAnswerAtTheHurdleIsOneFall) {
  int enter_frame = 0;
  bool ended = false;
  Race after;
  bool fell_after = false;
  on_frame = [&](const Race& race) {
    if (turns_ended == 1) {
      ended = true;
      after = race;
      fell_after = fell;
      throw StopGame{};
    }
    if (frames == 1) Queue("x\ry\r");
    if (turn_frames == 2068 - 2) Queue("z\r");  // z read in 2067, Enter in 2068
    if (lib::LastKeyCode == 13) enter_frame = turn_frames;
  };
  // One pause follows (the fixture presses one key): a second one would wait for ever.
  Play();
  ASSERT_TRUE(ended);
  EXPECT_EQ(enter_frame, 2068);
  EXPECT_TRUE(fell_after);
  EXPECT_EQ(wrong_tries, 0);
  EXPECT_EQ(after.current_player, 2);
  EXPECT_EQ(InfoOf(1).char_no, 6);
}

// Player 1 knows every answer; player 2 guesses wrong three times a turn.
class WinnerTest : public GeographyQuizTest {
 protected:
  void PlayUntilTheWin(const std::function<void()>& at_winning_enter) {
    on_frame = [this, at_winning_enter](const Race& race) {
      ++all_frames_;
      // The runner's picture changes to its second stride in a frame's steps, seen in
      // the next frame.
      for (int p = 1; p <= 2; ++p) {
        const int picture = InfoOf(p).char_no;
        if (picture == 2 && last_picture_[p] == 1) strides.push_back(all_frames_);
        last_picture_[p] = picture;
      }
      if (games > 1) {
        if (frames == 1) {
          second_game = race;
          second_game_runners[1] = InfoOf(1);
          second_game_runners[2] = InfoOf(2);
          strides_before_second_game = strides.size();
        }
        if (frames == 45) throw StopGame{};
        return;
      }
      if (!lib::QuestionPending) asked_ = false;
      if (lib::QuestionPending && !asked_ && !Typing()) {  // the question was just shown
        asked_ = true;
        Queue(race.current_player == 1 ? kKnownAnswer[lib::PendingQuestion] + "\r" : "x\r");
      }
      if (lib::LastKeyCode == 13 && race.current_player == 1 && race.stage[1] == 5) {
        continue_key = 0;
        at_winning_enter();
      }
    };
    returned = Play();
  }
  bool returned = false;
  Race second_game;
  SpriteInfo second_game_runners[3];
  std::vector<int> strides;  // the frames, counted over the whole run, that showed one
  size_t strides_before_second_game = 0;

 private:
  int all_frames_ = 0;
  int last_picture_[3] = {};
  bool asked_ = false;
};

TEST_F(WinnerTest, TheFirstRunnerPastFiveHurdlesWins) {
  PlayUntilTheWin([] {});  // nobody presses the key after the win
  EXPECT_FALSE(returned);
  EXPECT_EQ(turns_ended, 8);  // four turns each before the winning one
  EXPECT_EQ(ScreenRowTrimmed(21), "Well done. Player  1  WINS");
  // The turn still ends: the other runner runs again and the game waits for a key.
  EXPECT_EQ(ScreenRowTrimmed(22), "Press any key to continue");
  EXPECT_EQ(InfoOf(1).col, 600);
  EXPECT_EQ(InfoOf(1).speed, 0);
  EXPECT_EQ(InfoOf(2).col, 100);
  EXPECT_EQ(InfoOf(2).speed, 12);
}

// The keys for the play-again screen come a second apart, after the pause has taken
// its key: a key waiting behind that one would go with it.
TEST_F(WinnerTest, NoEndsTheQuizOnlyKeysYAndNCount) {
  platform::testing::TestBackend timed;
  platform::Machine machine{timed};
  lib::StartUp();
  PlayUntilTheWin([&] {
    PressKey(' ');
    timed.Key('x', machine.Now() + 1000000);  // not an answer
    timed.Key('n', machine.Now() + 2000000);
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(ScreenRowTrimmed(10), "     Play again?  Y/N:");
  EXPECT_EQ(games, 1);
}

TEST_F(WinnerTest, YesStartsANewGameThatKeepsTheRunningRhythm) {
  platform::testing::TestBackend timed;
  platform::Machine machine{timed};
  lib::StartUp();
  PlayUntilTheWin([&] {
    PressKey(' ');
    timed.Key('y', machine.Now() + 1000000);
  });
  ASSERT_EQ(games, 2);
  EXPECT_EQ(second_game.stage[1], 1);
  EXPECT_EQ(second_game.stage[2], 1);
  EXPECT_EQ(second_game.current_player, 1);
  EXPECT_EQ(second_game_runners[1].col, 100);
  EXPECT_EQ(second_game_runners[1].speed, 12);
  EXPECT_EQ(second_game_runners[2].col, 100);
  EXPECT_EQ(second_game_runners[2].speed, 0);
  // The strides keep their rhythm, from the last game on into the new one: one every 40
  // frames (a change of picture every 20).
  ASSERT_GT(strides_before_second_game, 1u);
  ASSERT_GT(strides.size(), strides_before_second_game);
  for (size_t i = 1; i < strides.size(); ++i) {
    EXPECT_EQ((strides[i] - strides[0]) % 40, 0) << "stride " << i << " at frame " << strides[i];
  }
  int hurdles = 0;
  lib::ACTIVE(11, 25, hurdles);
  EXPECT_EQ(hurdles, 10);
}

}  // namespace
}  // namespace fs::demo
