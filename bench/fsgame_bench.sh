#!/usr/bin/env bash
# Times a student's loop with the installed kit, from the command to the game's first
# frame (a headless run that ends at its first wait): fsgame on a first run, on a rerun
# after an edit and on an unchanged rerun; and beside them the way without fsgame, a
# configure and build of the template's CMake project.
#
#   bench/fsgame_bench.sh BUILD_DIR [RUNS]      (medians of RUNS runs, default 5)
#
# With DISPLAY set it also times an unchanged rerun in a window, until the game takes its
# first look at the keys (a {shot} written then), just before its first frame shows.
set -euo pipefail
build=$(realpath "$1")
runs=${2:-5}
source=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/kit" >/dev/null
fsgame=$work/kit/bin/fsgame
cp "$source/examples/template/mygame.cpp" "$work/mygame.cpp"
cd "$work"

now() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {printf "%.2f", (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) / 1e9}'; }
time_it() {  # prints the nanoseconds a command took
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1
  end=$(now)
  echo $((end - start))
}
precompiled() { ls "$XDG_CACHE_HOME"/funsprite/pch/*/funsprite.h.gch >/dev/null 2>&1; }
play=(--headless --keys '{exit}')

first=() edit=() same=() cmake_first=() cmake_edit=() window=() bare=() bare_window=()
for ((i = 0; i < runs; i++)); do
  export XDG_CACHE_HOME=$work/cache-$i
  first+=("$(time_it "$fsgame" mygame.cpp "${play[@]}")")
  # The precompiled header is built in the background after a first run.
  t=0
  until precompiled || [ $t -ge 600 ]; do sleep 0.1; t=$((t + 1)); done
done
for ((i = 0; i < runs; i++)); do
  echo "// edit $i" >>mygame.cpp
  edit+=("$(time_it "$fsgame" mygame.cpp "${play[@]}")")
  same+=("$(time_it "$fsgame" mygame.cpp "${play[@]}")")
  if [ -n "${DISPLAY:-}" ]; then
    for program in "$fsgame mygame.cpp" "$(ls "$XDG_CACHE_HOME"/funsprite/games/*/mygame)"; do
      rm -f first.png
      start=$(now)
      $program --keys '{shot first.png}' >/dev/null 2>&1 &
      until [ -s first.png ]; do sleep 0.002; done
      if [ "$program" = "$fsgame mygame.cpp" ]; then
        window+=($(($(now) - start)))
      else
        bare_window+=($(($(now) - start)))
      fi
      kill $! && wait $! || true
    done
  fi
  bare+=("$(time_it "$(ls "$XDG_CACHE_HOME"/funsprite/games/*/mygame)" "${play[@]}")")
done
for ((i = 0; i < runs; i++)); do
  rm -rf game && cp -r "$source/examples/template" game
  cmake_first+=("$(time_it bash -c "cmake -S game -B game/build -DCMAKE_PREFIX_PATH=$work/kit \
    && cmake --build game/build && game/build/mygame ${play[*]}")")
  echo "// edit $i" >>game/mygame.cpp
  cmake_edit+=("$(time_it bash -c "cmake --build game/build && game/build/mygame ${play[*]}")")
done

echo "| Step | fsgame | configure and build with CMake |"
echo "|---|---|---|"
echo "| first run | $(printf '%s\n' "${first[@]}" | median) s | $(printf '%s\n' "${cmake_first[@]}" | median) s |"
echo "| rerun after an edit | $(printf '%s\n' "${edit[@]}" | median) s | $(printf '%s\n' "${cmake_edit[@]}" | median) s |"
echo "| unchanged rerun | $(printf '%s\n' "${same[@]}" | median) s | |"
echo "| (the built game alone, without fsgame) | $(printf '%s\n' "${bare[@]}" | median) s | |"
if [ ${#window[@]} -gt 0 ]; then
  echo "| unchanged rerun in a window, to the first frame | $(printf '%s\n' "${window[@]}" | median) s | |"
  echo "| (the built game alone, without fsgame) | $(printf '%s\n' "${bare_window[@]}" | median) s | |"
fi
