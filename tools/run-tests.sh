#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test suite of a build folder with ctest and ends with one line that says which
# tests were skipped and why (a tool or package this machine lacks), so a skip is never
# mistaken for a pass.   run-tests.sh BUILD_DIR [ctest arguments...]
set -uo pipefail
build=${1:?build dir}
shift
cd "$build" || exit 2
ctest "$@" 2>&1 | tee Testing-output.txt
status=${PIPESTATUS[0]}
total=$(grep -oE 'tests passed, [0-9]+ tests failed out of [0-9]+' Testing-output.txt | grep -oE '[0-9]+$' | tail -1)
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' Testing-output.txt)
rm -f Testing-output.txt
if [ ${#skipped[@]} -eq 0 ]; then
  echo "All ${total:-the} tests ran; none was skipped."
  exit "$status"
fi
# The reason is the test's "SKIP: ..." line (GoogleTest: the line after "Skipped").
line=""
for t in "${skipped[@]}"; do
  why=$(awk -v t="$t" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { here = ($3 == t); next }
    here && /^SKIP: / { print substr($0, 7); exit }
    here && /Skipped$/ { getline; if ($0 != "") { print $0; exit } }
    here && /^Test (Passed|Failed)/ { here = 0 }' Testing/Temporary/LastTest.log)
  line+="${line:+; }$t (${why:-no reason given})"
done
echo "Skipped ${#skipped[@]} of ${total:-the} tests: $line"
exit "$status"
