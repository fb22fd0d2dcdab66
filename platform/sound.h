// Background music (BASIC's PLAY and ON PLAY).
#pragma once

#include <functional>
#include <string_view>

namespace fs::platform {

// Plays a string of the music macro language. In background mode (MB) notes are
// queued and Play returns at once, always: at most 32 notes wait behind the sounding
// one, and a note that finds them there is dropped. In foreground mode (MF, the
// default) it returns when the music has played.
// Error 5 for text the player cannot read.
void Play(std::string_view mml);
// While background music plays, the handler runs between two operations when the
// number of waiting notes (the sounding one not counted) falls below n.
void OnPlay(int n, std::function<void()> handler);
void PlayEventsOn();
void PlayEventsOff();
// Notes waiting behind the sounding one.
int NotesWaiting();

}  // namespace fs::platform
