#!/usr/bin/env bash
# Runs a test program in a virtual X display under a real window manager (openbox), so that
# windows get frames as on a desktop. Exit 77 (skipped) with the reason when it cannot start.
set -u
program=$1; shift
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/test installs xvfb and openbox)"
    exit 77
  fi
done
display=
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "skipped: no free X display number"; exit 77; }

Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
wm=
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.05
done
if ! kill -0 "$xvfb" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X${display#:}" ]; then
  echo "skipped: the virtual display $display did not start"
  exit 77
fi
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
# Qt's X11 keyboard setup (libxkbcommon-x11) hands strndup a string that is not terminated
# within its bound: the strict check of a sanitizer build reports the system library there.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "$@"
