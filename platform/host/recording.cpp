/*
 * Writes recorded keys out as key script text, with the gaps between their moments as waits that
 * add up to the same times on replay.
 */
#include "platform/host/recording.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/key_script.h"

namespace fs::platform {
namespace {

// Seconds with no trailing zeros, to the microsecond: "0.25", "3".
std::string SecondsText(int64_t micros) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                static_cast<long long>(micros % 1000000));
  // 3000000 gives "3.000000", then "3.", then "3"; the loop stops at the point, so the zeros of
  // "10" stay.
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string KeyRecording::Script(double start_seconds) const {
  char seed[48];
  std::snprintf(seed, sizeof seed, "{seed %.6f}\n", start_seconds);
  std::string script = seed;
  int64_t last = 0;
  for (const Key& key : keys_) {
    // Keys taken at the same moment follow each other without a wait.
    if (key.micros > last) script += "{wait " + SecondsText(key.micros - last) + "}";
    script += KeyScriptText(key.code) + "\n";
    last = key.micros;
  }
  if (ended_)
    script += "{wait " + SecondsText(std::max<int64_t>(0, ended_at_ - last)) + "}{exit}\n";
  return script;
}

}  // namespace fs::platform
