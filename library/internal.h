// Pieces of the library that one routine lends another.
#pragma once

#include <functional>
#include <string>

#include "library/shared_state.h"

namespace fs::library::detail {

// The sprite-number checks of the routines. 0 and numbers past MaxSprites name no sprite;
// a negative number reaches the sprite table, which raises "Subscript out of range".
// Inline: INFO, ACTIVE and CHECKHIT make them many times a frame.
inline bool PastLastSprite(int sprite_no) { return sprite_no > MaxSprites; }
inline bool NoSuchSprite(int sprite_no) { return sprite_no == 0 || PastLastSprite(sprite_no); }
// Raises library error `number` with `message` followed by MaxSprites (" 90").
[[noreturn]] void RaiseSpriteNoError(int number, const std::string& message);

// Fills the step tables of sprite s for direction d and length p (trigonometry only here).
void BuildStepTables(int s, int d, int p);

// MOVE's hooks: the answer typing for a key read while a question is pending, the track
// test of the steered sprite and the track following of every other track sprite.
void TypeAnswerKey(int key_code, const std::string& key_text);
void TrackTest(int s);
void FollowTrack(int s);

// What WatchFrames set: MOVE calls it last.
extern std::function<void()> frame_watcher;

// The background-music feeder installed at start-up with OnPlay(1, ...).
void MusicFeeder();

}  // namespace fs::library::detail
