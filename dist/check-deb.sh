#!/usr/bin/env bash
# Installs the package `make deb` made with apt (so its declared dependencies come from
# the archive) and plays a scripted game with the installed viva-headless from an empty
# folder: the data must come from /usr/share/viva and RECORDS go to the user's folder.
#   dist/check-deb.sh [BUILD_DIR]     (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
debs=("$build"/viva_*.deb)
[ -f "${debs[0]}" ] || { echo "check-deb: no package in $build (make deb)" >&2; exit 2; }
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$(realpath "${debs[0]}")"

fail() { echo "check-deb: FAIL: $*" >&2; exit 1; }
# What the package holds (a minimal system may leave out manual pages when it installs).
contents=$(dpkg-deb -c "${debs[0]}")
for f in /usr/bin/viva /usr/bin/viva-headless /usr/share/viva/egac16.bin \
         /usr/share/viva/help.pct /usr/share/applications/viva.desktop \
         /usr/share/man/man6/viva.6 /usr/share/icons/hicolor/48x48/apps/viva.png; do
  grep -q " \.$f\$" <<<"$contents" || fail "the package lacks $f"
done
for f in /usr/bin/viva /usr/bin/viva-headless /usr/share/viva/egac16.bin; do
  [ -e "$f" ] || fail "$f is not installed"
done
if [ -e /usr/share/man/man6/viva.6 ]; then
  grep -q '/usr/share/viva' /usr/share/man/man6/viva.6 || fail "the manual names another folder"
fi
viva --version | grep -q '^viva ' || fail "viva --version"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/home"
cat > "$work/script" <<'S'
wait 4000
key Enter
wait 8000
key Enter
wait 3000
key А
wait 3000
key Alt-E
S
(cd "$work/empty" && env -u VIVA_DATA HOME="$work/home" XDG_DATA_HOME= \
  viva-headless --script "$work/script" --state "$work/state.json" --trace "$work/trace" \
  --max-ms 600000) ||
  fail "viva-headless exit $?"
grep -q '"Exit": *0' "$work/state.json" || fail "the game did not end by Exit"
grep -a -q ' Key 128$' "$work/trace" || fail "the letter was not read"
[ -f "$work/home/.local/share/viva/RECORDS" ] || fail "RECORDS is not in ~/.local/share/viva"
[ -z "$(ls -A "$work/empty")" ] || fail "the game wrote into the folder it ran in"
echo "check-deb: $(basename "${debs[0]}") installs and plays"
