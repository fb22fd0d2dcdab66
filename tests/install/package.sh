#!/usr/bin/env bash
# Builds the Debian package, checks its name and dependencies, unpacks it into a scratch
# root (dpkg -x) and checks its files; then the fsgame in there builds the template and
# plays it headless, and its last screen must be that of the template built in the tree.
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$work/out/funsprite_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2 libpng libgif zlib1g g++; do
  [[ ",$depends" == *[\ ,]$package* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = funsprite ] || fail "not named funsprite"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/fsdemo usr/bin/fsmenu usr/bin/fsgame \
  usr/include/funsprite/funsprite.h usr/lib/cmake/FunSprite/FunSpriteConfig.cmake \
  usr/share/funsprite/fsgame.toolchain usr/share/funsprite/template/mygame.cpp \
  usr/share/funsprite/template/CMakeLists.txt usr/share/doc/funsprite/README.md \
  usr/share/doc/funsprite/routines.md usr/share/applications/funsprite-fsdemo.desktop \
  usr/share/icons/hicolor/64x64/apps/funsprite.png; do
  [ -s "$root/$file" ] || fail "$file is missing"
done
ls "$root"/usr/lib/libfs_*.a >/dev/null || fail "no kit archives in usr/lib"
for x in usr/bin/fsdemo usr/bin/fsmenu usr/bin/fsgame; do [ -x "$root/$x" ] || fail "$x runs not"; done
entry=$root/usr/share/applications/funsprite-fsdemo.desktop
grep -qx 'Exec=fsdemo' "$entry" && grep -qx 'Icon=funsprite' "$entry" \
  && grep -qx 'Type=Application' "$entry" || fail "the menu entry is not fsdemo's with its icon"

keys='{wait 1}x{wait 0.5} {wait 0.3}{Left}{Left} {wait 2}{Esc}{wait 1}'
mkdir "$work/student"
cp "$root/usr/share/funsprite/template/mygame.cpp" "$work/student/"
(cd "$work/student" && XDG_CACHE_HOME="$work/cache" "$root/usr/bin/fsgame" mygame.cpp --headless \
  --keys "$keys" --shot packaged.png)
(cd "$work" && "$build/examples/template/mygame" --headless --keys "$keys" --shot in-tree.png)
cmp "$work/student/packaged.png" "$work/in-tree.png" || fail "the packaged kit plays another game"
"$root/usr/bin/fsdemo" --headless --keys '{wait 1}a' --shot "$work/demo.png" >/dev/null
echo "$(basename "$deb"): its files are there and its fsgame builds and runs the template"
