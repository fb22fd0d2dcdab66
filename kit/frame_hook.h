// How a test looks into a demonstration game while it runs. The game calls
// CallFrameHook(game) once a frame with its own state; in play no hook is set and the
// call does nothing. A test sets one with SetFrameHook<State> to watch the state and to
// steer the game through the library (keys typed, sprites moved) between frames.
//
// Where a game calls it: right after MOVE, before the frame's own steps. Dare-Zid,
// Duvud iv Izive and Zidizez Idiz call it at the test of their frame loop instead (before
// each frame's first step, and once more when the game or level has ended), because
// their tests set up each frame before its MOVE and read what its last step left.
#pragma once

#include <functional>
#include <utility>

namespace fs::kit {

template <class State>
std::function<void(State&)>& FrameHookOf() {
  static std::function<void(State&)> hook;
  return hook;
}

// Set once before the game runs; an empty function removes the hook.
template <class State>
void SetFrameHook(std::function<void(State&)> hook) {
  FrameHookOf<State>() = std::move(hook);
}

template <class State>
void CallFrameHook(State& game) {
  if (FrameHookOf<State>()) FrameHookOf<State>()(game);
}

}  // namespace fs::kit
