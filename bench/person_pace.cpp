// A person at the games, played headless on the program's clock at the default pace.
//
// The person sees the screen 250 ms late and presses at most 7.5 keys a second. In the
// two Alien Invaders games they dodge the bomb they see coming and otherwise steer under
// the nearest alien and fire; the idle player presses only the title key. For every game
// the tool also gives the program's time per frame. Each figure is the median of 12 seeds.
//
//   person_pace [--seeds N] [--verbose]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "library/tables.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/timer.h"

namespace fs::demo {
namespace {

constexpr int64_t kSight = 250000;     // the person sees the screen this late
constexpr int64_t kKeyGap = 133334;    // and presses a key at most this often
constexpr int64_t kLimit = 600000000;  // a run ends after ten minutes of play
constexpr uint16_t kLeft = platform::KeySink::kExtended + 75;
constexpr uint16_t kRight = platform::KeySink::kExtended + 77;
constexpr int kCannon = 1, kBomb = 4, kFirstAlien = 10, kLastAlien = 39;

struct Stop {};

// A headless backend that hands every wait for a key, with none waiting, to the player.
class PlayerBackend : public platform::HeadlessBackend {
 public:
  std::function<void()> on_key_wait;
  void WaitUntil(int64_t until, bool wake_on_key, platform::KeySink& keys) override {
    if (wake_on_key && until < 0 && !keys.HasKey() && on_key_wait) {
      on_key_wait();
      if (keys.HasKey()) return;
    }
    HeadlessBackend::WaitUntil(until, wake_on_key, keys);
  }
};

const library::detail::Sprite& SpriteAt(int s) { return library::detail::tables.Sprites[s]; }

// What the screen of an Alien Invaders game shows in one frame. Read from the sprite
// table, not through the routines, so that looking costs the game nothing.
struct Sight {
  int64_t at = 0;
  int cannon = 0;
  bool bomb = false;
  int bomb_col = 0, bomb_row = 0, bomb_direction = 0;
  struct Alien {
    bool active;
    int col, row;
  };
  Alien aliens[kLastAlien - kFirstAlien + 1];
  Alien missiles[5];
};

Sight Look(int64_t now) {
  Sight s;
  s.at = now;
  s.cannon = SpriteAt(kCannon).Col;
  const auto& bomb = SpriteAt(kBomb);
  s.bomb = bomb.Active;
  s.bomb_col = bomb.Col;
  s.bomb_row = bomb.Row;
  s.bomb_direction = bomb.Direction;
  for (int a = kFirstAlien; a <= kLastAlien; ++a) {
    const auto& alien = SpriteAt(a);
    s.aliens[a - kFirstAlien] = {alien.Active, alien.Col, alien.Row};
  }
  for (int m = 0; m < 5; ++m) {
    const auto& missile = SpriteAt(40 + m);
    s.missiles[m] = {missile.Active, missile.Col, missile.Row};
  }
  return s;
}

// One run of a game and what came of it.
struct Outcome {
  double life = 0;      // seconds from the title key to the first loss (or the limit)
  double cleared = -1;  // seconds to the first level cleared; -1: none
  double frame_ms = 0;  // the program's mean time per frame
  double frame_p10 = 0, frame_p90 = 0;  // and the 10th and 90th percentiles
  double bomb_fall = -1;                // seconds the first bomb took to the cannon's row
  int left = 0;                         // aliens left at the end
  bool landed = false;                  // the loss was a landing
};

class Run {
 public:
  explicit Run(unsigned seed) {
    library::StartUp();
    library::MusicSwitch = "Y";
    platform::Seed(seed);
    backend_.on_key_wait = [this] { KeyWait(); };
  }
  // The milliseconds of each frame after the first.
  std::vector<double>& durations() { return durations_; }
  int64_t now() { return machine_.Now(); }

  // Runs a game past its title screen, until the hooks or the player stop it.
  Outcome Play(const std::function<void()>& game, bool alien_game, bool person, bool one_level) {
    alien_game_ = alien_game;
    person_ = person;
    one_level_ = one_level;
    machine_.PushKey(' ');
    start_ = now();
    try {
      game();
    } catch (const Stop&) {
    } catch (const platform::ProgramExit&) {
    }
    if (outcome_.life == 0) outcome_.life = Seconds(now());
    outcome_.frame_ms = frames_ > 1 ? static_cast<double>(last_frame_ - first_frame_) / 1000.0 /
                                          static_cast<double>(frames_ - 1)
                                    : NAN;
    return outcome_;
  }

  // Called once a frame, after MOVE.
  void Frame() {
    const int64_t t = now();
    if (frames_++ == 0) first_frame_ = t;
    if (frames_ > 1) durations_.push_back(static_cast<double>(t - last_frame_) / 1000.0);
    last_frame_ = t;
    if (t - start_ > kLimit) {
      outcome_.life = Seconds(t);
      throw Stop{};
    }
    if (!alien_game_) return;
    const Sight seen = Look(t);
    WatchBomb(seen);
    sights_.push_back(seen);
    if (person_) Decide(t);
  }

 private:
  double Seconds(int64_t t) const { return static_cast<double>(t - start_) / 1e6; }

  void WatchBomb(const Sight& s) {
    if (outcome_.bomb_fall >= 0) return;
    if (s.bomb && bomb_dropped_ < 0) bomb_dropped_ = s.at;
    // At the cannon's row, or gone before it.
    if (bomb_dropped_ >= 0 && (!s.bomb || s.bomb_row >= 160)) {
      outcome_.bomb_fall = static_cast<double>(s.at - bomb_dropped_) / 1e6;
    }
  }

  // The end of a level: a loss ends the run; a level cleared is noted and, unless only
  // one counts, played on.
  void KeyWait() {
    if (!alien_game_) throw Stop{};
    bool any = false;
    for (int a = kFirstAlien; a <= kLastAlien; ++a) any = any || SpriteAt(a).Active;
    if (any || !person_) {
      outcome_.life = Seconds(now());
      for (int a = kFirstAlien; a <= kLastAlien; ++a) {
        if (SpriteAt(a).Active && SpriteAt(a).Row >= 180) outcome_.landed = true;
        if (SpriteAt(a).Active) ++outcome_.left;
      }
      throw Stop{};
    }
    if (outcome_.cleared < 0) outcome_.cleared = Seconds(now());
    if (one_level_) {
      outcome_.life = Seconds(now());
      throw Stop{};
    }
    sights_.clear();
    machine_.PushKey('y');
  }

  // Where the cannon is: where it was seen, and the steps pressed since.
  int CannonThen(const Sight& seen) const {
    int col = seen.cannon;
    for (const auto& [at, step] : pressed_) {
      if (at > seen.at) col = std::clamp(col + step, 0, 300);
    }
    return col;
  }

  void Press(int64_t t, uint16_t key, int step) {
    if (!machine_.PushKey(key)) return;
    last_key_ = t;
    pressed_.push_back({t, step});
    if (key == ' ') ++shots_;
  }

  void Decide(int64_t t) {
    if (t - last_key_ < kKeyGap || machine_.HasKey()) return;
    // The newest sight at least kSight old.
    const Sight* seen = nullptr;
    for (auto it = sights_.rbegin(); it != sights_.rend(); ++it) {
      if (t - it->at >= kSight) {
        seen = &*it;
        break;
      }
    }
    if (seen == nullptr) return;
    const int cannon = CannonThen(*seen);
    constexpr int kCannonRow = 174;
    // The bomb seen coming: where it meets the cannon's row.
    double meets = -1000;
    if (seen->bomb && seen->bomb_row < kCannonRow) {
      const double d = seen->bomb_direction * M_PI / 180;
      const double down = -std::cos(d);
      if (down > 0.05) {
        meets = seen->bomb_col + (kCannonRow - seen->bomb_row) * std::sin(d) / down;
      }
    }
    auto safe = [&](int col) { return std::fabs(meets - col) >= 16; };
    if (!safe(cannon)) {
      int way = meets > cannon ? -1 : 1;
      if (cannon < 20) way = 1;
      if (cannon > 280) way = -1;
      Press(t, way < 0 ? kLeft : kRight, 5 * way);
      return;
    }
    // The nearest alien across that no missile seen is on its way to, the lowest of
    // those in one column.
    auto covered = [&](const Sight::Alien& alien) {
      for (const auto& m : seen->missiles) {
        if (m.active && std::abs(m.col - alien.col) <= 6 && m.row > alien.row) return true;
      }
      return false;
    };
    int best = -1, best_gap = 1 << 30, best_row = -1;
    for (const auto& alien : seen->aliens) {
      if (!alien.active || covered(alien)) continue;
      const int gap = std::abs(alien.col - cannon);
      if (gap < best_gap || (gap == best_gap && alien.row > best_row)) {
        best = alien.col;
        best_gap = gap;
        best_row = alien.row;
      }
    }
    if (best < 0) return;
    // A shot needs the last one to have had its time to show (a person waits to see it).
    if (best_gap <= 3) {
      if (t - last_shot_ >= 2 * kKeyGap) {
        Press(t, ' ', 0);
        last_shot_ = t;
      }
      return;
    }
    const int step = best < cannon ? -5 : 5;
    if (safe(cannon + step)) Press(t, step < 0 ? kLeft : kRight, step);
  }

  PlayerBackend backend_;
  platform::Machine machine_{backend_};
  bool alien_game_ = false, person_ = false, one_level_ = false;
  int64_t start_ = 0, first_frame_ = 0, last_frame_ = 0, last_key_ = -1000000000;
  int64_t bomb_dropped_ = -1, last_shot_ = -1000000000;
  int frames_ = 0, shots_ = 0;
  std::vector<Sight> sights_;
  std::vector<double> durations_;
  std::vector<std::pair<int64_t, int>> pressed_;
  Outcome outcome_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return NAN;
  const size_t n = v.size();
  return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Outcome PlayOne(unsigned seed, const std::function<void()>& game, bool alien_game, bool person,
                bool one_level) {
  Run run(seed);
  library::WatchFrames([&] { run.Frame(); });
  Outcome o = run.Play(game, alien_game, person, one_level);
  std::sort(run.durations().begin(), run.durations().end());
  if (!run.durations().empty()) {
    o.frame_p10 = run.durations()[run.durations().size() / 10];
    o.frame_p90 = run.durations()[run.durations().size() * 9 / 10];
  }
  library::WatchFrames(nullptr);
  return o;
}

struct Game {
  const char* name;
  std::function<Outcome(unsigned, bool)> play;  // seed, person
  bool alien;
};

}  // namespace
}  // namespace fs::demo

int main(int argc, char** argv) {
  using namespace fs::demo;
  int seeds = 12;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) seeds = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
  }
  const std::vector<Game> games = {
      {"Alien Invaders",
       [](unsigned s, bool p) { return PlayOne(s, AlienInvaders, true, p, false); }, true},
      {"57-line Alien",
       [](unsigned s, bool p) { return PlayOne(s, AlienInvaders57, true, p, true); }, true},
      {"Duvud iv Izive",
       [](unsigned s, bool) { return PlayOne(s, DuvudIvIzive, false, false, false); }, false},
      {"Zidizez Idiz",
       [](unsigned s, bool) { return PlayOne(s, ZidizezIdiz, false, false, false); }, false},
      {"Dare-Zid", [](unsigned s, bool) { return PlayOne(s, DareZid, false, false, false); },
       false},
      {"Geography Quiz",
       [](unsigned s, bool) { return PlayOne(s, GeographyQuiz, false, false, false); }, false},
      {"Tank Attack", [](unsigned s, bool) { return PlayOne(s, TankAttack, false, false, false); },
       false},
  };
  std::printf("%-15s %9s %11s %10s %10s %11s %9s\n", "game", "ms/frame", "10%..90%", "idle life",
              "bomb fall", "person life", "cleared");
  for (const Game& g : games) {
    std::vector<double> frame_ms, idle, fall, life, p10, p90;
    int cleared = 0;
    for (int s = 1; s <= seeds; ++s) {
      const Outcome i = g.play(static_cast<unsigned>(s), false);
      frame_ms.push_back(i.frame_ms);
      p10.push_back(i.frame_p10);
      p90.push_back(i.frame_p90);
      if (!g.alien) continue;
      idle.push_back(i.life);
      if (i.bomb_fall >= 0) fall.push_back(i.bomb_fall);
      const Outcome p = g.play(static_cast<unsigned>(s), true);
      life.push_back(p.life);
      if (p.cleared >= 0) ++cleared;
      if (verbose) {
        std::printf(
            "  seed %2d: idle %.2f s, bomb %.2f s, person %.1f s (%s, %d left), cleared at %.1f "
            "s\n",
            s, i.life, i.bomb_fall, p.life, p.landed ? "landed" : "hit", p.left, p.cleared);
      }
    }
    if (g.alien) {
      std::printf("%-15s %9.1f %5.1f..%-5.1f %8.2f s %8.2f s %9.1f s %6d/%d\n", g.name,
                  Median(frame_ms), Median(p10), Median(p90), Median(idle), Median(fall),
                  Median(life), cleared, seeds);
    } else {
      std::printf("%-15s %9.1f %5.1f..%-5.1f\n", g.name, Median(frame_ms), Median(p10),
                  Median(p90));
    }
  }
  return 0;
}
