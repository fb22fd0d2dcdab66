/*
 * Holds one probe for the process; setting another replaces it, nullptr clears it.
 */
#include "platform/sprite_probe.h"

namespace fs::platform {

namespace {
SpriteProbe probe_set = nullptr;
}

void SetSpriteProbe(SpriteProbe probe) { probe_set = probe; }

SpriteProbe GetSpriteProbe() { return probe_set; }

}  // namespace fs::platform
