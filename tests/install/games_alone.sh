#!/usr/bin/env bash
# Each demonstration game is one file a student can take away: it includes funsprite.h
# alone, and the installed fsgame runs it copied into an empty folder. Its first screen,
# after a second, is the one fsdemo shows after the game's menu key. fscode.txt holds
# the seven files in the order of the menu, each after a line with its name.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export XDG_CACHE_HOME=$work/cache

games=(alien_invaders duvud_iv_izive zidizez_idiz dare_zid geography_quiz tank_attack
       alien_invaders57)
keys=(1 2 3 4 5 6 8)
intro='{wait 1}a{Space}{Left}7{Enter}{wait 1}'

headings=$(grep '^//////// ' "$build/distribution/fscode.txt")
expected=$(printf '//////// demo/%s.cpp ////////\n' "${games[@]}")
if [ "$headings" != "$expected" ]; then
  printf 'fscode.txt has the files\n%s\ninstead of\n%s\n' "$headings" "$expected"
  exit 1
fi

for i in "${!games[@]}"; do
  game=${games[$i]}
  file=$source/demo/$game.cpp
  if grep '^#include' "$file" | grep -qvxF '#include "funsprite.h"'; then
    echo "$game.cpp includes more than funsprite.h:"
    grep '^#include' "$file"
    exit 1
  fi
  # Its part of fscode.txt is the file itself.
  awk -v name="//////// demo/$game.cpp ////////" '
    $0 == name { inside = 1; next }
    /^\/\/\/\/\/\/\/\/ / { inside = 0 }
    inside' "$build/distribution/fscode.txt" >"$work/$game.from-fscode"
  if ! diff -q <(cat "$file"; echo) "$work/$game.from-fscode" >/dev/null &&
     ! diff -q "$file" "$work/$game.from-fscode" >/dev/null; then
    echo "fscode.txt's $game.cpp differs from demo/$game.cpp"
    exit 1
  fi

  mkdir "$work/$game"
  cp "$file" "$work/$game/"
  (cd "$work/$game" && "$work/prefix/bin/fsgame" "$game.cpp" --headless --keys '{wait 1}' \
    --shot alone.png)
  (cd "$work/$game" && "$build/demo/fsdemo" --headless --keys "$intro${keys[$i]}{wait 1}" \
    --shot fsdemo.png)
  if ! cmp -s "$work/$game/alone.png" "$work/$game/fsdemo.png"; then
    echo "$game.cpp alone does not start with fsdemo's screen"
    exit 1
  fi
done
echo "each game runs alone with the installed fsgame and starts as in fsdemo"
