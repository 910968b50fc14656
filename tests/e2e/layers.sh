#!/usr/bin/env bash
# The layers' arrows point down: each folder of src/ includes only folders below it, and
# only src/backends/sdl/ includes SDL.   usage: layers.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
src=${2:?source dir}
cd "$src"
# The layers from the bottom; a folder may include its own and those before it.
order=(base machine host driver dictionary bgi screen records screens game control)
fail=0
for i in "${!order[@]}"; do
  layer=${order[$i]}
  allowed=" ${order[*]:0:$((i + 1))} "
  while IFS=: read -r file line used; do
    if [[ "$allowed" != *" $used "* ]]; then
      echo "$file:$line: $layer/ includes $used/, which is above it"
      fail=1
    fi
  done < <(grep -rnoE '^\s*#\s*include\s*"[a-z_]+/' "src/$layer" --include='*.cpp' --include='*.h' |
           sed -E 's/^([^:]+):([0-9]+):.*"([a-z_]+)\/$/\1:\2:\3/')
done
if grep -rnE '^\s*#\s*include\s*[<"](SDL2?/|SDL[_.])' --include='*.cpp' --include='*.h' \
     src tests tools bench fuzz | grep -v '^src/backends/sdl/'; then
  echo "SDL headers belong in src/backends/sdl/ alone"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "layers: ok"
exit "$fail"
