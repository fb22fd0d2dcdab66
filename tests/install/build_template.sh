#!/usr/bin/env bash
# Installs the kit into a temporary prefix, builds the template game against the
# installed package as a student would, and plays it headless with scripted keys. The
# screen at the end must be the same as that of the template built in the kit's tree.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/examples/template" -B "$work/game" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/game" -j2 >/dev/null
keys='{wait 1}x{wait 0.5} {wait 0.3}{Left}{Left} {wait 2}{Esc}{wait 1}'
(cd "$work" && ./game/mygame --headless --keys "$keys" --shot installed.png)
(cd "$work" && "$build/examples/template/mygame" --headless --keys "$keys" --shot in-tree.png)
cmp "$work/installed.png" "$work/in-tree.png"
echo "the installed kit builds and runs the template"
