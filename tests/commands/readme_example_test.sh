#!/usr/bin/env bash
# The worked example in the README's Commands section is real: each command of it, run
# on a fresh copy of the demo database, prints exactly what the README shows.
#   readme_example_test.sh PROGRAM BUILD_DIR SOURCE_DIR
set -euo pipefail
program=$1 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The example: "$ command" lines, each followed by the output it shows.
block=$(sed -n '/<!-- commands example: begin -->/,/<!-- commands example: end -->/p' "$source/README.md" |
        sed '1,2d;$d' | sed '$d')
[ -n "$block" ] || { echo "FAIL: no commands example in README.md" >&2; exit 1; }

commands=() outputs=() current=-1
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    current=$((current + 1))
    commands[current]=${line#\$ }
    outputs[current]=""
  else
    outputs[current]+="$line"$'\n'
  fi
done <<<"$block"

failures=0
cd "$work"
for i in "${!commands[@]}"; do
  command=${commands[i]}
  expected=${outputs[i]}
  if [ "$command" = "cat edits.txt" ]; then
    printf '%s' "$expected" >edits.txt  # the file the example edits with
  fi
  run=${command//\/tmp\/paf/$work/paf}
  run=${run//build\/bin\/vorkel/$program}
  run=${run/cp -r demo /cp -r $source/demo }
  actual=$(bash -c "$run" 2>&1; echo x)
  actual=${actual%x}
  actual=${actual//$work\/paf//tmp/paf}
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: \$ $command" >&2
    diff <(printf '%s' "$expected") <(printf '%s' "$actual") >&2 || true
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "README example: ${#commands[@]} commands as shown"
