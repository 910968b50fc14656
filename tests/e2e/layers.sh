#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The table of allowed arrows between the folders of src/: what each folder's files may
# include of ours, where SDL and Emscripten headers may appear, and that the game layers
# make no host calls.   usage: layers.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
src=${2:?source dir}
cd "$src"

floor="base machine"
shared="$floor host backends/shared"
# The game layers from the bottom; each may use the ground floor, the layers before it
# and itself. host/ only where the game needs the present-day host: records/ (the
# RECORDS file) and control/ (where the folders are).
game=(driver dictionary bgi screen records screens game control)
declare -A allowed=(
  [base]="base"
  [machine]="base machine"
  [host]="base machine host"
  [backends/shared]="$shared"
  [backends/sdl]="$shared backends/sdl"
  [backends/web]="$shared backends/web"
  [backends/headless]="$shared backends/headless"
)
below=""
for layer in "${game[@]}"; do
  below="$below $layer"
  allowed[$layer]="$floor$below"
done
allowed[records]+=" host"
allowed[control]+=" host"
# Each program: the game, the ground floor and one back end.
apps="$shared ${game[*]}"
declare -A app_backend=([main_window]=sdl [main_headless]=headless [main_web]=web)

fail=0
bad() {
  echo "$1"
  fail=1
}

# The folder a path under src/ (or an include path) belongs to: backends/ goes two deep.
folder_of() {
  case $1 in
    backends/*/*) local rest=${1#backends/}; echo "backends/${rest%%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

while IFS= read -r file; do
  rel=${file#src/}
  dir=$(folder_of "$rel")
  if [ "$dir" = apps ]; then
    stem=$(basename "$rel" .cpp)
    back=${app_backend[$stem]:-}
    if [ -z "$back" ]; then
      bad "$file: a program in apps/ with no back end in the table"
      continue
    fi
    may="$apps backends/$back"
  elif [ -n "$dir" ] && [ -n "${allowed[$dir]+set}" ]; then
    may=${allowed[$dir]}
  else
    bad "$file: folder ${dir:-src/} is not in the table of layers"
    continue
  fi
  while IFS=: read -r line inc; do
    used=$(folder_of "$inc")
    [ -z "$used" ] && continue
    if [[ " $may " != *" $used "* ]]; then
      bad "$file:$line: ${dir}/ may not include $used/ ($inc)"
    fi
  done < <(grep -noE '^\s*#\s*include\s*"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# All our C++ files, where SDL and Emscripten headers are looked for.
sources() {
  local d
  for d in src tests tools bench fuzz; do
    [ -d "$d" ] && find "$d" -type f \( -name '*.cpp' -o -name '*.h' \)
  done
  return 0
}

# The whole list first: a batch of xargs without a hit must not hide another's.
hits=$(sources | xargs -r grep -nE '^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|emscripten)' /dev/null || true)
# bench/first_frame/ is a bare SDL2 program, the yardstick of the window's first frame.
sdl=$(grep -E ':\s*#\s*include\s*[<"]SDL' <<<"$hits" |
      grep -vE '^(src/backends/sdl/|bench/first_frame/)' || true)
if [ -n "$sdl" ]; then
  echo "$sdl"
  bad "SDL headers belong in src/backends/sdl/ (and the bare program bench/first_frame/) alone"
fi
emscripten=$(grep -E ':\s*#\s*include\s*[<"]emscripten' <<<"$hits" |
             grep -vE '^src/(backends/web/|apps/main_web\.cpp:)' || true)
if [ -n "$emscripten" ]; then
  echo "$emscripten"
  bad "Emscripten headers belong in src/backends/web/ (and apps/main_web.cpp) alone"
fi

# Environment, files, clocks and exit are the host's: the game layers ask machine/ and
# host/ for them.
host_calls='\b(getenv|fopen|exit|_Exit|quick_exit)\s*\(|std::(filesystem|chrono)\b|#\s*include\s*<(filesystem|chrono|fstream)>'
for layer in "${game[@]}"; do
  if grep -rnE "$host_calls" "src/$layer" --include='*.cpp' --include='*.h'; then
    bad "src/$layer/ makes host calls: they belong below the game layers"
  fi
done

[ "$fail" -eq 0 ] && echo "layers: ok"
exit "$fail"
