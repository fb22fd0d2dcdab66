#!/usr/bin/env bash
# window_bench.sh FSDEMO [SECONDS] [DISPLAY_NUMBER] [SCENE]: plays Alien Invaders in a window
# under Xvfb, typed by xdotool, and prints what the whole process (all its threads) costs while
# the game runs: CPU % of one core, wake-ups a second (voluntary context switches of all its
# threads), peak memory (VmHWM), threads, and the milliseconds from its start to its first
# frame on the screen. SCENE "menu" stays on the game menu instead, which waits for a key.
#
#   bench/window_bench.sh build/release/demo/fsdemo 20 19
#   bench/window_bench.sh build/release/demo/fsdemo 20 19 menu
#
# Needs xvfb, xdotool and python3 (FS_WITH_DESKTOP_TOOLS=1 tools/install-deps).
set -euo pipefail
fsdemo=$(realpath "$1")
seconds=${2:-20}
number=${3:-19}
scene=${4:-game}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export DISPLAY=:$number
pid=""
xvfb=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A black root (-br) so that the first frame is the first lit pixel.
Xvfb "$DISPLAY" -screen 0 1024x768x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

cd "$work"
# The sound goes to SDL's disk driver, so that its thread counts where there is no sound card.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null} \
  python3 "$here/first_frame.py" "$fsdemo" >"$work/first" 2>"$work/fsdemo.log" &
for _ in $(seq 100); do [ -s "$work/first" ] && break; sleep 0.01; done
pid=$(head -1 "$work/first")
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_first() { for _ in $(seq 500); do [ "$(wc -l <"$work/first")" -ge 2 ] && return; sleep 0.01; done; }
wait_first
first_ms=$(sed -n 2p "$work/first")

type_keys() { xdotool key --delay 150 "$@"; }
# The introduction's four pauses, the slowdown question (7), the menu's game 1, its title.
sleep 1
type_keys a space Left 7 Return
sleep 1
if [ "$scene" = game ]; then
  type_keys 1
  sleep 1
  type_keys space
fi
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Each thread's name and ticks so far (a name may hold blanks: the fields count from the end).
thread_ticks() {
  for t in /proc/"$pid"/task/*; do
    printf '%s %s %s\n' "$(tr ' ' _ <"$t/comm")" "$(awk '{print $(NF-38) + $(NF-37)}' "$t/stat")" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
  done
}
# Voluntary context switches of all threads: each is a wake-up after a sleep.
wakes() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
hz=$(getconf CLK_TCK)
t0=$EPOCHREALTIME
c0=$(ticks)
w0=$(wakes)
thread_ticks >"$work/threads0"
end=$(awk -v t="$t0" -v s="$seconds" 'BEGIN {printf "%.0f", (t + s) * 1000}')
now_ms() { awk -v t="$EPOCHREALTIME" 'BEGIN {printf "%.0f", t * 1000}'; }
# Steer and fire; y starts a new game after a loss.
moves=(Left Left Right Right Right Left)
i=0
while [ "$(now_ms)" -lt "$end" ]; do
  if [ "$scene" = game ]; then
    xdotool key "${moves[i % 6]}" "${moves[i % 6]}" space
    sleep 0.2
    xdotool key y
  fi
  sleep 0.2
  i=$((i + 1))
done
c1=$(ticks)
w1=$(wakes)
thread_ticks >"$work/threads1"
t1=$EPOCHREALTIME
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
/usr/bin/import -window root "$work/shot.png" 2>/dev/null && cp "$work/shot.png" "${FS_BENCH_SHOT:-/dev/null}" || true

awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v kb="$peak_kb" \
  -v th="$threads" -v first="$first_ms" -v w="$((w1 - w0))" 'BEGIN {
  printf "cpu %.2f %% of one core over %.1f s, %.0f wake-ups a second, peak memory %.1f MB, %d threads, first frame %s ms\n",
    100 * c / hz / (t1 - t0), t1 - t0, w / (t1 - t0), kb / 1024, th, first
}'
# Threads that ran or woke: name, CPU % of one core and wake-ups a second (a thread that ended
# is missing here).
awk -v hz="$hz" -v s="$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')" '
  NR == FNR { before[FNR] = $2; woke[FNR] = $3; next }
  { used = $2 - before[FNR]; w = $3 - woke[FNR]
    if (used > 0 || w > 0) printf "  thread %s %.1f %%, %.0f wake-ups a second\n", $1, 100 * used / hz / s, w / s }
' "$work/threads0" "$work/threads1"
