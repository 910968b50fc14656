#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# RECORDS and permissions, as a user they bind (nobody when run as root): a table owned
# by another user or unreadable is said at start and kept; the table's folder follows
# HOME whatever it holds, or the password database without HOME, never a shared folder;
# an unwritable XDG_DATA_HOME gives its real reason.   usage: records_permissions.sh BUILD SOURCE
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
BIN=$BUILD/viva-headless
MKDICT=$BUILD/viva-mkdict
if [[ ! -x $BIN || ! -x $MKDICT ]]; then
  echo "SKIP: viva-headless or viva-mkdict is not built yet"
  exit 77
fi
if [[ $EUID -eq 0 ]]; then
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  user=nobody
else
  as_user() { "$@"; }
  user=$(id -un)
fi
if ! as_user "$BIN" --help >/dev/null 2>&1; then
  echo "SKIP: cannot run viva-headless as a user that permissions bind"
  exit 77
fi
WORK=$(mktemp -d)
trap 'chmod -R u+rwX "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
DATA=$WORK/data  # the user cannot write here: the table goes to the user's data folder
source "$SRC/tests/e2e/game_data.bash"
game_data "$DATA"
chmod -R a+rX "$DATA"
python3 "$SRC/tests/e2e/game_script.py" perfect >"$WORK/perfect.script"
chmod a+r "$WORK/perfect.script"

fail() { echo "FAIL: $*"; exit 1; }
play() {  # play DATA_DIR [env assignments...]: sets code, out
  local dir=$1
  shift
  out=$(as_user env -u HOME -u XDG_DATA_HOME "$@" "$BIN" --data "$dir" \
    --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
  code=$?
  out=${out//$'\n'/ }  # the notices come in lines
}
mine() { mkdir -p "$@"; [[ $EUID -eq 0 ]] && chown nobody:nogroup "$@"; return 0; }

# 1. A HOME with a backslash in it is a folder like any other.
home="$WORK/home\\of $user"
mine "$home"
play "$DATA" HOME="$home"
[[ $code -eq 0 ]] || fail "backslash in HOME: exit $code: $out"
[[ $(stat -c %s "$home/.local/share/viva/RECORDS" 2>/dev/null) == 13 ]] ||
  fail "backslash in HOME: no table in $home/.local/share/viva"

# 2. Without HOME the password database's home is used, never a shared folder.
pwhome=$(getent passwd "$user" | cut -d: -f6)
shared_before=$(stat -c %Y /tmp/viva/RECORDS 2>/dev/null || echo none)
play "$DATA"
shared_after=$(stat -c %Y /tmp/viva/RECORDS 2>/dev/null || echo none)
[[ $shared_before == "$shared_after" ]] || fail "without HOME the table went to /tmp/viva"
if [[ -w $pwhome || ( $EUID -ne 0 && -O $pwhome ) ]]; then
  [[ $code -eq 0 && -f $pwhome/.local/share/viva/RECORDS ]] || fail "without HOME: exit $code: $out"
else
  # The home cannot hold it: said at start, and the save gives the host's reason.
  grep -q "best-ten table $pwhome/.local/share/viva/RECORDS cannot be written" <<<"$out" ||
    fail "without HOME, unwritable $pwhome not said at start: $out"
  grep -q "Runtime error 5: create.*$pwhome.*Permission denied" <<<"$out" ||
    fail "without HOME: no real reason at the save: $out"
fi

# 3. An unwritable XDG_DATA_HOME: said at start, real reason at the save.
mkdir -p "$WORK/xdg"
chmod 555 "$WORK/xdg"
[[ $EUID -eq 0 ]] || chmod 555 "$WORK/xdg"
play "$DATA" HOME="$home" XDG_DATA_HOME="$WORK/xdg"
[[ $code -eq 5 ]] || fail "unwritable XDG_DATA_HOME: exit $code: $out"
grep -q "cannot write in the folder $WORK/xdg: Permission denied" <<<"$out" ||
  fail "unwritable XDG_DATA_HOME not said at start: $out"
grep -q "Runtime error 5: create.*cannot create the folder $WORK/xdg/viva: Permission denied" <<<"$out" ||
  fail "unwritable XDG_DATA_HOME: no real reason at the save: $out"

# 4. A run folder of the user's own with a table another user owns, and with one that
#    cannot be read: both said at start, both kept as they were.
own=$WORK/own
cp -r "$DATA" "$own"
mine "$own"
printf '\003OLD       \062\000' >"$own/RECORDS"
if [[ $EUID -eq 0 ]]; then
  chmod 644 "$own/RECORDS"  # root's, and only root may write it
  before=$(md5sum <"$own/RECORDS")
  play "$own" HOME="$home"
  [[ $code -eq 5 ]] || fail "another user's table: exit $code: $out"
  grep -q "RECORDS cannot be written: access denied (RECORDS is read-only)" <<<"$out" ||
    fail "another user's table not said at start: $out"
  [[ $(md5sum <"$own/RECORDS") == "$before" ]] || fail "another user's table changed"
  chown nobody:nogroup "$own/RECORDS"
fi
chmod 000 "$own/RECORDS"
play "$own" HOME="$home"
[[ $code -eq 5 ]] || fail "unreadable table: exit $code: $out"
grep -q "RECORDS cannot be read: access denied (Permission denied).*not be saved there" <<<"$out" ||
  fail "unreadable table not said at start: $out"
[[ $(stat -c %a "$own/RECORDS") == 0 ]] || fail "unreadable table: mode changed"
chmod 600 "$own/RECORDS"
[[ $(od -An -tu1 "$own/RECORDS" | tr -s ' ') == " 3 79 76 68 32 32 32 32 32 32 32 50 0" ]] ||
  fail "unreadable table: contents changed"

# 5. A shared sticky folder (1777) whose table (666) another user owns: only its owner
#    may replace it there, so it is said at start and kept.
if [[ $EUID -eq 0 ]]; then
  shared=$WORK/shared
  cp -r "$DATA" "$shared"
  chmod 1777 "$shared"
  printf '\003OLD       \062\000' >"$shared/RECORDS"
  chown 54321:54321 "$shared/RECORDS"
  chmod 666 "$shared/RECORDS"
  before=$(md5sum <"$shared/RECORDS")
  play "$shared" HOME="$home"
  [[ $code -eq 5 ]] || fail "another user's table in a sticky folder: exit $code: $out"
  grep -q "RECORDS cannot be written: access denied (RECORDS belongs to another user in the shared folder" <<<"$out" ||
    fail "another user's table in a sticky folder not said at start: $out"
  [[ $(md5sum <"$shared/RECORDS") == "$before" ]] || fail "sticky folder: the table changed"
fi
echo "records permissions: ok (as $user)"
