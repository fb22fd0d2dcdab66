#!/usr/bin/env bash
# A program of the manual, run headless with a key script, must act on the keys: its
# screen at the end differs from that of a run in which no key is pressed (a title screen
# that waits for another key than the script's would leave both the same).
set -euo pipefail
program=$1
keys=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --keys "{wait 1}" --seconds 30 --shot "$work/no-keys.png"
"$program" --headless --keys "$keys" --seconds 30 --shot "$work/keys.png"
if cmp -s "$work/no-keys.png" "$work/keys.png"; then
  echo "the keys $keys changed nothing on the screen"
  exit 1
fi
