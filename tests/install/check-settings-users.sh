#!/bin/sh
# Whose settings file each copy uses, with real users: root and another user (nobody) run an
# installed copy (/usr/bin with /usr/lib/zemplo), a copy unpacked by root, a ~/.local install
# and a copy of the other user's own. The settings probe stands in for the window: it takes
# the settings file as the window does, prints its path and stored ItemIndex and saves a new
# one as the window does at closing. Runs only as root (it switches users with setpriv).
# Usage: check-settings-users.sh PROBE
set -eu
probe=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: running as another user needs root"
  exit 77
fi
command -v setpriv >/dev/null 2>&1 || { echo "SKIPPED: setpriv (package util-linux) is missing"; exit 77; }
other=65534
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() { echo "FAILED: $*"; exit 1; }
if ! setpriv --reuid="$other" --regid="$other" --clear-groups test -x "$scratch"; then
  echo "SKIPPED: another user cannot reach the temporary folder $scratch (TMPDIR)"
  exit 77
fi

roothome="$scratch/root-home" userhome="$scratch/user-home"
mkdir -p "$roothome" "$userhome"
# The layouts: installed by root, unpacked by root, installed by the user in ~/.local,
# unpacked by the user.
mkdir -p "$scratch/usr/bin" "$scratch/usr/lib/zemplo" "$scratch/opt/zemplo" \
         "$userhome/.local/bin" "$userhome/.local/lib/zemplo" "$userhome/copy"
installed="$scratch/usr/bin/zemplo" unpacked="$scratch/opt/zemplo/zemplo"
local_install="$userhome/.local/bin/zemplo" own_copy="$userhome/copy/zemplo"
for program in "$installed" "$unpacked" "$local_install" "$own_copy"; do cp "$probe" "$program"; done
chown -R "$other:$other" "$userhome"

as_root() { env -i HOME="$roothome" "$@"; }
as_user() { setpriv --reuid="$other" --regid="$other" --clear-groups env -i HOME="$userhome" "$@"; }
root_file="$roothome/.config/zemplo/zemplo.ini" user_file="$userhome/.config/zemplo/zemplo.ini"

# expect WHO PROGRAM SAVE FILE STORED: run PROGRAM as WHO saving SAVE; it must use FILE and
# have read STORED there.
expect() {
  out=$("as_$1" "$2" "$3") || fail "$1 running $2 could not save: $out"
  [ "$out" = "$(printf '%s\n%s' "$4" "$5")" ] || fail "$1 running $2: expected $4 holding $5, got: $out"
}
# The bytes of a file, to show it was left alone.
sum() { cksum <"$1"; }

# An installed copy: each user's own file, whoever may write /usr/bin; nothing beside it.
expect root "$installed" 3 "$root_file" 0
expect root "$installed" 4 "$root_file" 3
expect user "$installed" 5 "$user_file" 0
expect root "$installed" 4 "$root_file" 4
[ "$(ls "$scratch/usr/bin")" = zemplo ] || fail "an installed copy wrote beside itself: $(ls "$scratch/usr/bin")"

# A copy root unpacked: root's file beside it, which the other user never reads nor writes.
expect root "$unpacked" 7 "$scratch/opt/zemplo/zemplo.ini" 0
before=$(sum "$scratch/opt/zemplo/zemplo.ini")
expect user "$unpacked" 6 "$user_file" 5
[ "$(sum "$scratch/opt/zemplo/zemplo.ini")" = "$before" ] || fail "the other user changed root's file"

# A ~/.local install is installed: the user's file, not ~/.local/bin/zemplo.ini; root running
# it writes nothing there either.
expect user "$local_install" 8 "$user_file" 6
expect root "$local_install" 4 "$root_file" 4
[ "$(ls "$userhome/.local/bin")" = zemplo ] || fail "a ~/.local install wrote beside itself: $(ls "$userhome/.local/bin")"

# The user's own unpacked copy keeps its file beside it; root uses its own file instead and
# leaves the user's alone.
expect user "$own_copy" 9 "$userhome/copy/zemplo.ini" 0
before=$(sum "$userhome/copy/zemplo.ini")
expect root "$own_copy" 2 "$root_file" 4
[ "$(sum "$userhome/copy/zemplo.ini")" = "$before" ] || fail "root changed the user's file"
[ "$(stat -c %u "$userhome/copy/zemplo.ini")" = "$other" ] || fail "the user's file changed hands"
# Someone else's file beside the user's copy is not the user's: never read, never written.
rm "$userhome/copy/zemplo.ini"
as_root "$own_copy" >/dev/null
printf '\377\376[\000O\000p\000t\000i\000o\000n\000]\000\r\000\n\000' >"$userhome/copy/zemplo.ini"
before=$(sum "$userhome/copy/zemplo.ini")
expect user "$own_copy" 1 "$user_file" 8
[ "$(sum "$userhome/copy/zemplo.ini")" = "$before" ] || fail "the user wrote root's file beside their copy"

# A save that fails is told once, with the file and the reason, and ends with an error.
mkdir -p "$scratch/closed/zemplo"  # root's, where the user may not write
status=0
setpriv --reuid="$other" --regid="$other" --clear-groups env -i HOME="$userhome" XDG_CONFIG_HOME="$scratch/closed" \
  "$installed" 1 >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "a failed save ended with $status"
[ "$(cat "$scratch/err")" = "$(printf '設定を保存できませんでした。\n%s\n%s' "$scratch/closed/zemplo/zemplo.ini" "Permission denied")" ] ||
  fail "a failed save said: $(cat "$scratch/err")"
echo "settings kept apart for root, another user and a ~/.local install"
