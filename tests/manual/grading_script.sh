#!/usr/bin/env bash
# The manual's grading script, taken from the manual as it stands, run with fsgame on the
# template game (every script passes) and on a copy whose end screen is wrong (one fails).
set -euo pipefail
manual=$1
fsgame_dir=$2
template=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^```sh$/ { keep = 1; next } /^```$/ { keep = 0 } keep' "$manual" > "$work/grade.sh"
grep -q 'passed, \$failed failed' "$work/grade.sh"
chmod +x "$work/grade.sh"
export PATH="$fsgame_dir:$PATH" XDG_CACHE_HOME="$work/cache"
cd "$work"
cp "$template" mygame.cpp
out=$(./grade.sh mygame.cpp)
[ "$out" = "3 passed, 0 failed" ] || { echo "the template: $out"; exit 1; }
sed 's/ of 5 targets\./ of five targets./' "$template" > broken.cpp
if out=$(./grade.sh broken.cpp); then
  echo "a broken game passed: $out"
  exit 1
fi
expected="end failed (exit status 5): see end.err
2 passed, 1 failed"
[ "$out" = "$expected" ] || { echo "the broken game: $out"; exit 1; }
grep -q '{expect You hit 0 of 5 targets.} failed' end.err
grep -q 'You hit 0 of five targets.' end.err
