#!/bin/sh
# The desktop entry and the AppStream metainfo of this build, as the desktop's own tools
# read them: desktop-file-validate (desktop-file-utils), appstreamcli validate (appstream).
# Usage: check-desktop-metadata.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
missing=
command -v desktop-file-validate >/dev/null 2>&1 || missing="$missing desktop-file-validate (package desktop-file-utils)"
command -v appstreamcli >/dev/null 2>&1 || missing="$missing appstreamcli (package appstream)"
if [ -n "$missing" ]; then
  echo "SKIPPED: not installed:$missing"
  exit 77
fi
desktop-file-validate "$build/data/$id.desktop"
appstreamcli validate --no-net "$build/data/$id.metainfo.xml"
echo "desktop entry and metainfo valid"
