#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A data folder that exists but the player cannot read (an install made under umask 077)
# is named as unreadable, not as missing; run as a user that permissions bind (nobody
# when run as root).   usage: data_unreadable.sh BUILD SOURCE
set -uo pipefail
BIN=$(cd "$1" && pwd)/viva-headless
SRC=$(cd "$2" && pwd)
[[ -x $BIN ]] || { echo "SKIP: viva-headless is not built yet"; exit 77; }
if [[ $EUID -eq 0 ]]; then
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
else
  as_user() { "$@"; }
fi
as_user "$BIN" --help >/dev/null 2>&1 || { echo "SKIP: cannot run as a user that permissions bind"; exit 77; }
WORK=$(mktemp -d)
trap 'chmod -R u+rwX "$WORK"; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
mkdir "$WORK/run" "$WORK/data"
cp "$SRC/data/egac16.bin" "$SRC/data/trip.chr" "$SRC/data/rus_word.bin" "$WORK/data/"
chmod 700 "$WORK/data"
[[ $EUID -eq 0 ]] || chmod 000 "$WORK/data"
out=$(cd "$WORK/run" && as_user env VIVA_DATA="$WORK/data" "$BIN" 2>&1)
code=$?
[[ $code -eq 2 ]] || { echo "FAIL: exit $code: $out"; exit 1; }
grep -q "$WORK/data (VIVA_DATA, which exists but cannot be read: Permission denied)" <<<"$out" ||
  { echo "FAIL: the unreadable folder is not said: $out"; exit 1; }
# A folder that is not there is still just not found.
out=$(cd "$WORK/run" && as_user env VIVA_DATA="$WORK/none" "$BIN" 2>&1)
grep -q "$WORK/none (VIVA_DATA)" <<<"$out" || { echo "FAIL: missing folder: $out"; exit 1; }
echo "data unreadable: ok"
