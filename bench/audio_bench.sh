#!/usr/bin/env bash
# audio_bench.sh SECONDS FSDEMO[:MS]... : plays Alien Invaders in a window under Xvfb for SECONDS
# (firing in bursts, as a player does) while another process keeps every core busy, with
# the sound going to SDL's disk driver, then compares what the device was given with the
# WAV file the kit wrote (audio_compare.py). Several FSDEMO programs run side by side,
# each on its own display from :21 on, under the same load.
#
#   bench/audio_bench.sh 600 build/release/demo/fsdemo
#
# FS_BENCH_LOAD=0 runs without the load; FS_BENCH_DISPLAYS lists the displays' numbers (from
# 21 on unless given). SDL's disk driver sleeps MS whole milliseconds (SDL_DISKAUDIODELAY)
# after each buffer. It would choose 23 ms for the window's buffer of 1024 samples (23.2 ms),
# a device faster than real time, which no sound card is and which no sound can keep fed;
# MS is 24 unless given (12 for a buffer of 512 samples), a device a few per cent slower
# than real time, whose sound falls behind during a tune and catches up in the silence
# after it. Where the sound never stops for long (Alien Invaders' march), such a device
# falls behind until the stream drops sound, after 20 to 50 s: compare up to there.
# Needs xvfb and python3 (FS_WITH_DESKTOP_TOOLS=1 tools/install-deps).
set -euo pipefail
seconds=$1
shift
here=$(dirname "$(realpath "$0")")
if [ "${FS_BENCH_LOAD:-1}" != 0 ] && [ -z "${FS_BENCH_BUSY:-}" ]; then
  FS_BENCH_BUSY=1 exec "$here/busy.sh" "$0" "$seconds" "$@"
fi
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The intro, the slowdown question, game 1 and its title; then bursts of eight shots while
# steering, a pause that lets the last tune end, and y for a new game after a loss.
{
  printf '{wait 1}a{Space}{Left}7{Enter}{wait 1}1{wait 1}{Space}{wait 1}'
  for _ in $(seq $((seconds / 4 + 1))); do
    printf '{Left}{Space}{wait 0.3}{Space}{wait 0.3}{Right}{Space}{wait 0.3}{Space}{wait 0.3}'
    printf '{Right}{Space}{wait 0.3}{Space}{wait 0.3}{Left}{Space}{wait 0.3}{Space}{wait 0.3}'
    printf '{wait 1.5}y{wait 0.1}'
  done
} >"$work/keys.txt"

read -r -a displays <<<"${FS_BENCH_DISPLAYS:-}"
n=0
for program in "$@"; do
  delay=24
  fsdemo=$program
  if [[ $program =~ ^(.*):([0-9]+)$ ]]; then
    fsdemo=${BASH_REMATCH[1]}
    delay=${BASH_REMATCH[2]}
  fi
  fsdemo=$(realpath "$fsdemo")
  display=:${displays[n]:-$((21 + n))}
  dir=$work/$n
  mkdir -p "$dir"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
  (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/device.raw" \
    SDL_DISKAUDIODELAY=$delay "$fsdemo" --keys "@$work/keys.txt" --wav "$dir/kit.wav" \
    --seconds "$seconds" >"$dir/fsdemo.log" 2>&1; echo $? >"$dir/status") &
  pids+=($!)
  n=$((n + 1))
done
for dir in "$work"/[0-9]*; do
  while [ ! -s "$dir/status" ]; do sleep 1; done
done

n=0
for program in "$@"; do
  echo "== $program (exit $(cat "$work/$n/status"))"
  python3 "$here/audio_compare.py" "$work/$n/device.raw" "$work/$n/kit.wav"
  n=$((n + 1))
done
