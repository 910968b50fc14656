#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the package `make deb` made as a distribution would: lintian (pedantic, no error
# or warning allowed), the desktop entry and AppStream metadata validated, the same
# package again when built under another umask; then installs the package `make deb` made with apt (so its declared dependencies come from
# the archive) and plays a scripted game with the installed viva-headless from an empty
# folder: the data must come from /usr/share/viva and RECORDS go to the user's folder.
#   dist/check-deb.sh [BUILD_DIR]     (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
debs=("$build"/viva_*.deb)
[ -f "${debs[0]}" ] || { echo "check-deb: no package in $build (make deb)" >&2; exit 2; }
fail() { echo "check-deb: FAIL: $*" >&2; exit 1; }
for tool in lintian desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh deb)"
done

lintian --pedantic --fail-on error,warning "${debs[0]}" || fail "lintian"
meta=$(mktemp -d)
dpkg-deb -x "${debs[0]}" "$meta"
desktop-file-validate "$meta"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$meta"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli"
rm -rf "$meta"

# Built again under umask 077, the package must come out byte for byte the same.
if [[ $build == *-deb ]]; then
  cp "${debs[0]}" "${debs[0]}.first"
  (umask 077 && make --no-print-directory deb BUILD="${build%-deb}" >/dev/null)
  cmp "${debs[0]}.first" "${debs[0]}" || fail "a second build under umask 077 differs"
  rm -f "${debs[0]}.first"
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$(realpath "${debs[0]}")"

# What the package holds (a minimal system may leave out manual pages when it installs).
contents=$(dpkg-deb -c "${debs[0]}")
for f in /usr/games/viva /usr/games/viva-headless /usr/share/viva/egac16.bin \
         /usr/share/viva/help.pct /usr/share/applications/org.vivagame.Viva.desktop \
         /usr/share/metainfo/org.vivagame.Viva.metainfo.xml /usr/share/doc/viva/copyright \
         /usr/share/doc/viva/changelog.gz /usr/share/man/man6/viva.6.gz \
         /usr/share/man/man6/viva-headless.6.gz /usr/share/icons/hicolor/48x48/apps/viva.png \
         /usr/share/icons/hicolor/scalable/apps/viva.svg; do
  grep -q " \.$f\$" <<<"$contents" || fail "the package lacks $f"
done
grep -v -E '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root ' <<<"$contents" &&
  fail "modes or owners other than 0755/0644 root"
for f in /usr/games/viva /usr/games/viva-headless /usr/share/viva/egac16.bin; do
  [ -e "$f" ] || fail "$f is not installed"
done
if [ -e /usr/share/man/man6/viva.6.gz ]; then
  zgrep -q '^\.IR /usr/share/viva \.$' /usr/share/man/man6/viva.6.gz ||
    fail "the manual names another folder"
fi
version=$(dpkg-deb -f "${debs[0]}" Version)
[ "$(/usr/games/viva --version)" = "viva $version" ] || fail "viva --version is not viva $version"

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
  /usr/games/viva-headless --script "$work/script" --state "$work/state.json" --trace "$work/trace" \
  --max-ms 600000) ||
  fail "viva-headless exit $?"
grep -q '"Exit": *0' "$work/state.json" || fail "the game did not end by Exit"
grep -a -q ' Key 128$' "$work/trace" || fail "the letter was not read"
[ -f "$work/home/.local/share/viva/RECORDS" ] || fail "RECORDS is not in ~/.local/share/viva"
[ -z "$(ls -A "$work/empty")" ] || fail "the game wrote into the folder it ran in"
echo "check-deb: $(basename "${debs[0]}") installs and plays"
