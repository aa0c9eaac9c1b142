#!/usr/bin/env bash
# --apply and --undo as a script runs them, standard error not a terminal: standard error
# holds what the edits came to and no progress, standard output the closing lines and
# nothing of the screens' closing text, and the two commands those lines give, pasted
# into a shell as they stand, check the database and put the previous files back, in a
# directory whose name holds a blank and a quote.
#   command_line_output_test.sh PROGRAM BUILD_DIR SOURCE_DIR
set -euo pipefail
program=$1 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

db="$work/it's a copy"
cp -r "$source/demo" "$db"
: >"$work/edits.txt"
cd "$work"

"$program" --apply edits.txt "$db" >out 2>err || fail "--apply: status $?: $(cat err)"
[ "$(cat err)" = "vorkel: 0 deletions, 0 merges, 0 respellings" ] || fail "standard error of --apply: $(cat -A err)"
! grep -q -e FRCHK -e DOS -e '\.DOC' out || fail "the screens' closing text: $(cat out)"
[ "$(head -1 out)" = "Rebuilt $db: 477 words (480 before), 1000 individuals, 400 marriages." ] ||
  fail "first line: $(head -1 out)"

# Through a pipe, standard error the same: no progress either.
"$program" --undo "$db" >/dev/null 2>&1 || fail "--undo"
piped=$("$program" --apply edits.txt "$db" 2>&1 >/dev/null | cat)
[ "$piped" = "vorkel: 0 deletions, 0 merges, 0 respellings" ] || fail "standard error through a pipe: $piped"

# The commands of the last two lines, as a user would paste them.
vorkel() { "$program" "$@"; }
check=$(tail -2 out | head -1 | sed 's/^[^:]*: *//')
undo=$(tail -1 out | sed 's/^[^:]*: *//')
[[ $check == "vorkel --check '$work/it'\\''s a copy'" ]] || fail "the check command: $check"
eval "$check" >check.out || fail "$check: status $?"
[ "$(tail -1 check.out | grep -o '0 problems')" = "0 problems" ] || fail "$check: $(tail -1 check.out)"
eval "$undo" >undo.out || fail "$undo: status $?"
for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
  cmp -s "$source/demo/$file" "$db/$file" || fail "$undo did not give back $file"
done
grep -q "^To put the others back: *vorkel --undo '$work/it'\\\\''s a copy'\$" undo.out || fail "--undo: $(cat undo.out)"
echo "closing lines on standard output, no progress off a terminal, commands that paste"
