#!/usr/bin/env bash
# frame_vs_pygame.sh: the kit's 90-sprite frame (frame_bench's BM_NinetySpriteFrame) and
# the same frame made with pygame (bench/pygame_frame.py), run in turn ROUNDS times (3) on
# core CORE (3). Prints each run, then the medians and how many of the kit's frames one
# pygame frame costs. Needs python3-pygame: FS_WITH_BENCH_TOOLS=1 tools/install-deps.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-3}
core=${CORE:-3}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFS_TESTS=OFF >/dev/null
cmake --build build/release -j"${JOBS:-4}" --target frame_bench >/dev/null
kit=()
py=()
for round in $(seq "$rounds"); do
  ns=$(taskset -c "$core" build/release/bench/frame_bench --benchmark_filter=BM_NinetySpriteFrame \
    --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ {print $3}')
  kit+=("$ns")
  line=$(taskset -c "$core" bench/pygame_frame.py)
  py+=("$(echo "$line" | awk '{print $3}')")
  echo "round $round: kit $ns ns a frame; $line"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
k=$(median "${kit[@]}")
p=$(median "${py[@]}")
awk -v k="$k" -v p="$p" 'BEGIN {printf "median: kit %.0f ns, pygame %.0f ns a frame: pygame costs %.1f times the kit\n", k, p, p / k}'
