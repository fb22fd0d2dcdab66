#!/usr/bin/env bash
# Installs the kit into a temporary prefix, builds the template game against the
# installed package as a student would, and plays it headless with scripted keys. The
# screen at the end must be the same as that of the template built in the kit's tree.
# The install holds the public surface only, and a broken copy of the template fails
# its scripted run with the error on standard error.
# Then the install is moved elsewhere and its fsgame runs the template the same way.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
include=$work/prefix/include/funsprite

# Installed headers: exactly funsprite.h and the headers it includes, nothing private.
(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort) >"$work/installed.txt"
c++ -std=c++20 -MM -I"$include" "$include/funsprite.h" | tr ' \\' '\n\n' | grep '\.h$' |
  sed "s|^$include/||" | sort -u >"$work/included.txt"
if ! diff "$work/installed.txt" "$work/included.txt"; then
  echo "installed headers (<) differ from those funsprite.h includes (>)"
  exit 1
fi

# funsprite.h brings the routines into fs, and none of the kit's machinery.
compiles() {
  printf '#include "funsprite.h"\n%s\nint main() {}\n' "$1" >"$work/names.cpp"
  c++ -std=c++20 -fsyntax-only -I"$include" "$work/names.cpp" 2>/dev/null
}
compiles 'using fs::CREATE; using fs::ScreenMode; using fs::Print; using fs::RunGame;' ||
  { echo "funsprite.h does not bring the routines into fs"; exit 1; }
for name in RunRoutine RaiseLibraryError InstallErrorHandler HandleError detail::call_depth \
            StartUp ResetSharedState library::StartUp library::RaiseLibraryError; do
  if compiles "using fs::$name;"; then
    echo "funsprite.h brings fs::$name into a game"
    exit 1
  fi
done

cmake -S "$source/examples/template" -B "$work/game" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/game" -j2 >/dev/null
keys='{wait 1}x{wait 0.5} {wait 0.3}{Left}{Left} {wait 2}{Esc}{wait 1}'
(cd "$work" && ./game/mygame --headless --keys "$keys" --shot installed.png)
(cd "$work" && "$build/examples/template/mygame" --headless --keys "$keys" --shot in-tree.png)
cmp "$work/installed.png" "$work/in-tree.png"

# A broken game: the cannon created below the playfield. Its scripted run fails, with
# the message, the number and the game's line on standard error.
cp -r "$source/examples/template" "$work/broken"
sed -i 's/CREATE(1, 1, 150, 170,/CREATE(1, 1, 150, 190,/' "$work/broken/mygame.cpp"
line=$(grep -n 'CREATE(1, 1, 150, 190,' "$work/broken/mygame.cpp" | cut -d: -f1)
[ -n "$line" ] || { echo "the template has no cannon to break"; exit 1; }
cmake -S "$work/broken" -B "$work/broken/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/broken/build" -j2 >/dev/null
status=0
(cd "$work" && ./broken/build/mygame --headless --keys "$keys" 2>"$work/err.txt") || status=$?
expected="mygame: CALL CREATE: Row greater than  187 (error 154) - Called from mygame.cpp line $line"
if [ "$status" -ne 3 ] || ! grep -qxF "$expected" "$work/err.txt"; then
  echo "the broken game exited $status with:"
  cat "$work/err.txt"
  exit 1
fi
echo "the installed kit builds and runs the template, and shows only its public surface"

mv "$work/prefix" "$work/moved"
cp "$source/examples/template/mygame.cpp" "$work/mygame.cpp"
(cd "$work" && XDG_CACHE_HOME="$work/cache" ./moved/bin/fsgame mygame.cpp --headless --keys "$keys" \
  --shot fsgame.png)
cmp "$work/fsgame.png" "$work/in-tree.png"
echo "fsgame of the moved install builds and runs the template"
