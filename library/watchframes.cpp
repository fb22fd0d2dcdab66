/*
 * Keeps one callback in frame_watcher: each WatchFrames call replaces the last, an empty one
 * clears it.
 */
#include <functional>
#include <utility>

#include "library/internal.h"
#include "library/routines.h"

namespace fs::library {

std::function<void()> detail::frame_watcher;

void WatchFrames(std::function<void()> watcher) { detail::frame_watcher = std::move(watcher); }

}  // namespace fs::library
