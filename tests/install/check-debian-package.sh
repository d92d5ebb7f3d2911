#!/bin/sh
# `cpack -G DEB` of this build: the package's files, its Depends (Qt 6 runtime libraries from
# dpkg-shlibdeps, a CJK font), and its zemplo-calc unpacked and run.
# Usage: check-debian-package.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
missing=
for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "SKIPPED: not installed:$missing (dpkg-shlibdeps: package dpkg-dev)"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/*.deb)
echo "package: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = zemplo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$out/depends"  # names, without versions
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -qxF "$library" "$out/depends" || fail "Depends lacks $library"
done
echo "$depends" | grep -q "fonts-ipaexfont-gothic | fonts-noto-cjk, fonts-ipafont-gothic | fonts-noto-cjk" ||
  fail "Depends lacks the CJK fonts"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$out/files"
for file in /usr/bin/zemplo /usr/bin/zemplo-calc /usr/lib/zemplo/zemplo-render.so \
            "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
            "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/48x48/apps/$id.png" \
            /usr/share/man/man1/zemplo.1.gz /usr/share/man/man1/zemplo-calc.1.gz; do
  grep -qx "$file" "$out/files" || fail "not in the package: $file"
done
if grep -v '^/usr/' "$out/files" | grep -qv '^/$'; then
  fail "files outside /usr: $(grep -v '^/usr/' "$out/files")"
fi

# Unpacked as dpkg would put it (under a private root), the packaged layout runs.
dpkg-deb -x "$deb" "$out/root"
calc="$out/root/usr/bin/zemplo-calc"
"$calc" --version | grep -q '^zemplo-calc ' || fail "packaged zemplo-calc --version"
"$calc" 2nd-bef R1=1k C1=100n k=2 --plot "$out/notch.png" >/dev/null || fail "packaged zemplo-calc --plot"
[ "$(head -c 4 "$out/notch.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG from the packaged zemplo-calc"
echo "Debian package complete"
