#!/bin/sh
# `cmake --install` of this build into a fresh prefix: every file where a desktop looks for
# it, and the installed zemplo-calc drawing its pictures with the renderer in lib/zemplo.
# Usage: check-install-tree.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for file in bin/zemplo bin/zemplo-calc lib/zemplo/zemplo-render.so \
            "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
            "share/icons/hicolor/scalable/apps/$id.svg" share/doc/zemplo/copyright \
            share/man/man1/zemplo.1 share/man/man1/zemplo-calc.1; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/zemplo" ] && [ -x "$prefix/bin/zemplo-calc" ] || fail "programs not executable"
# Nothing else in bin: the renderer is found in ../lib/zemplo, not beside the program.
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "zemplo zemplo-calc " ] || fail "bin holds: $(ls "$prefix/bin")"

# Each PNG icon is as large as its folder says (its IHDR width and height), the SVG one an
# SVG document.
for px in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${px}x$px/apps/$id.png"
  [ -f "$png" ] || fail "no $px px icon"
  size=$(od -An -tu2 --endian=big -j18 -N6 "$png" | tr -s ' ')
  [ "$size" = " $px 0 $px" ] || fail "the $px px icon is:$size"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon is no SVG"

# The installed programs carry no path into the build.
if command -v readelf >/dev/null 2>&1; then
  for program in bin/zemplo bin/zemplo-calc lib/zemplo/zemplo-render.so; do
    if readelf -d "$prefix/$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
      fail "$program keeps a run path into the build"
    fi
  done
fi

# The window's program answers --version and --help without opening a window (no display
# here) and leaves no file beside itself.
[ "$(env -u QT_QPA_PLATFORM DISPLAY= "$prefix/bin/zemplo" --version)" = "zemplo 1.02" ] || fail "zemplo --version"
env -u QT_QPA_PLATFORM DISPLAY= "$prefix/bin/zemplo" --help | head -n 1 | grep -qxF 'usage: zemplo [--help | --version]' ||
  fail "zemplo --help"

installed="$prefix/bin/zemplo-calc"
version=$("$installed" --version) || fail "zemplo-calc --version"
case "$version" in "zemplo-calc "[0-9]*) ;; *) fail "zemplo-calc --version said: $version" ;; esac

# Pictures from the installed copy are the build's, byte for byte.
bef="2nd-bef R1=1k C1=100n k=2"
"$installed" $bef --plot "$work/installed.png" --svg "$work/installed.svg" >/dev/null || fail "installed zemplo-calc --plot"
"$build/src/cli/zemplo-calc" $bef --plot "$work/built.png" --svg "$work/built.svg" >/dev/null || fail "built zemplo-calc --plot"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed copy's PNG differs from the build's"
cmp -s "$work/installed.svg" "$work/built.svg" || fail "the installed copy's SVG differs from the build's"

# Without the renderer, a plain error naming where it looked, its own exit status, and the
# text paths still work.
rm "$prefix/lib/zemplo/zemplo-render.so"
status=0
"$installed" $bef --plot "$work/none.png" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 69 ] || fail "without the renderer --plot ended with $status"
real=$(cd "$prefix" && pwd -P)
grep -qxF "zemplo-calc: cannot load the plot renderer zemplo-render.so: looked in \"$real/lib/zemplo\" and \"$real/bin\"" "$work/err" ||
  fail "without the renderer: $(cat "$work/err")"
[ ! -e "$work/none.png" ] || fail "a picture was written without the renderer"
"$installed" $bef >/dev/null || fail "the text paths need the renderer"

# Manual pages that man renders without a warning.
if command -v groff >/dev/null 2>&1; then
  for page in zemplo zemplo-calc; do
    groff -man -ww -Tutf8 "$prefix/share/man/man1/$page.1" 2>"$work/groff" >/dev/null || fail "groff $page.1"
    [ ! -s "$work/groff" ] || fail "$page.1: $(cat "$work/groff")"
  done
else
  echo "note: groff not installed, the manual pages were not rendered"
fi
echo "installed tree complete"
