// How a test looks into a demonstration game while it runs. The game calls
// CallFrameHook(game) once a frame with its own state, right after MOVE and before the
// frame's own steps; in play no hook is set and the call does nothing. A test sets one
// with SetFrameHook<State> to watch the state and to steer the game through the library
// (keys typed, sprites moved). What it sees is what the previous frame's steps left,
// moved on by this frame's MOVE; keys it types are read by the next MOVE, sprites it
// moves meet this frame's steps.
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
