#!/usr/bin/env bash
# The program's folders are layers: each may include only the folders below it (the
# README's Layout section). Fails, naming the file and the line, on an #include of a
# folder that its folder may not use.
#   layering_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A allowed=(
  [common]=""
  [platform]="common"
  [database]="common platform"
  [names]="common platform database"
  [ui]="common platform"
  [rebuild]="common platform database names"
  [editor]="common platform database names ui"
  [commands]="common platform database names rebuild editor"
  [driver]="common platform database names ui rebuild editor commands"
  [tools]="common platform database"
)

failures=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    used=$(sed -E 's/^[^:]*:[0-9]+:#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    [ "$used" = "$folder" ] && continue
    if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
      echo "FAIL: $folder/ may not use $used/: $hit" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
[ "$failures" -eq 0 ] && echo "every folder includes only the folders below it"
exit $((failures > 0))
