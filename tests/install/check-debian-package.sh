#!/bin/sh
# `cpack -G DEB` of this build: the package's fields, its Depends (Qt 6 runtime libraries from
# dpkg-shlibdeps, a CJK font), its files, its programs as Debian builds them, lintian's
# verdict, and its programs unpacked and run.
# Usage: check-debian-package.sh BUILD_DIR APP_ID MAINTAINER
set -eu
build=$1 id=$2 maintainer=$3
missing=
for tool in dpkg-deb dpkg-shlibdeps cpack readelf; do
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

[ "$(basename "$deb")" = "zemplo_1.2.0.0-1_$(dpkg --print-architecture).deb" ] || fail "file name"
[ "$(dpkg-deb -f "$deb" Package)" = zemplo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.2.0.0-1 ] || fail "version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# The long description: paragraphs (" ." between them) of lines of at most 80 characters.
dpkg-deb -f "$deb" Description >"$out/description"
awk 'length($0) > 80 { print "too long: " $0; bad = 1 } END { exit bad }' "$out/description" || fail "description lines"
grep -qx ' \.' "$out/description" || fail "the description has one paragraph"
# No maintainer scripts: the renderer is a private module, not a library for ldconfig.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ' >"$out/control"
[ "$(cat "$out/control")" = "control md5sums " ] || fail "control members: $(cat "$out/control")"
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
            "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
            /usr/share/man/man1/zemplo.1.gz /usr/share/man/man1/zemplo-calc.1.gz \
            /usr/share/doc/zemplo/copyright /usr/share/doc/zemplo/changelog.Debian.gz \
            /usr/share/lintian/overrides/zemplo; do
  grep -qx "$file" "$out/files" || fail "not in the package: $file"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x$size/apps/$id.png" "$out/files" || fail "no $size px icon"
done
if grep -v '^/usr/' "$out/files" | grep -qv '^/$'; then
  fail "files outside /usr: $(grep -v '^/usr/' "$out/files")"
fi

# Unpacked as dpkg would put it (under a private root), the packaged layout runs.
dpkg-deb -x "$deb" "$out/root"
gzip -dc "$out/root/usr/share/doc/zemplo/changelog.Debian.gz" | head -n 1 | grep -qF 'zemplo (1.2.0.0-1) unstable; urgency=medium' ||
  fail "changelog.Debian"
head -n 1 "$out/root/usr/share/doc/zemplo/copyright" |
  grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || fail "copyright format"
grep -qx 'License: Expat' "$out/root/usr/share/doc/zemplo/copyright" || fail "copyright licence"
# Built with Debian's hardening flags, stripped as Debian strips.
for program in usr/bin/zemplo usr/bin/zemplo-calc usr/lib/zemplo/zemplo-render.so; do
  readelf -d "$out/root/$program" | grep -qE 'FLAGS.*\bNOW\b' || fail "$program is not bound at start (bind-now)"
  readelf -lW "$out/root/$program" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
  ! readelf -SW "$out/root/$program" | grep -qE '\] \.comment ' || fail "$program keeps its .comment section"
done
[ "$("$out/root/usr/bin/zemplo" --version)" = "zemplo 1.02" ] || fail "packaged zemplo --version"
calc="$out/root/usr/bin/zemplo-calc"
"$calc" --version | grep -q '^zemplo-calc ' || fail "packaged zemplo-calc --version"
"$calc" 2nd-bef R1=1k C1=100n k=2 --plot "$out/notch.png" >/dev/null || fail "packaged zemplo-calc --plot"
[ "$(head -c 4 "$out/notch.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG from the packaged zemplo-calc"

# What lintian says: no error and no warning, and none of its hardening notes.
if command -v lintian >/dev/null 2>&1; then
  status=0
  lintian --display-info --fail-on error,warning "$deb" >"$out/lintian" 2>&1 || status=$?
  cat "$out/lintian"
  [ "$status" -eq 0 ] || fail "lintian"
  ! grep -q 'hardening-no-' "$out/lintian" || fail "lintian: not hardened"
else
  echo "note: lintian not installed, the package was not checked by it"
fi
# apt would install it as it stands: every dependency resolvable on this system.
if command -v apt-get >/dev/null 2>&1; then
  apt-get install -s -q "$deb" >"$out/apt" 2>&1 || { cat "$out/apt"; fail "apt-get install -s"; }
  grep -q '^Inst zemplo ' "$out/apt" || { cat "$out/apt"; fail "apt-get would not install it"; }
fi
echo "Debian package complete"
