#!/usr/bin/env bash
# vorkel --apply --dry-run, as the system sees it: no file opened for writing or created,
# nothing renamed, removed or locked, in the database directory or anywhere else, and the
# directory left byte for byte. Skipped where strace is not installed.
#   dry_run_syscalls_test.sh PROGRAM BUILD_DIR SOURCE_DIR
set -euo pipefail
program=$1 source=$3
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -r "$source/demo" "$work/paf"
printf 'merge 1 "ackroyd" 2 "Ackroyd"\nrespell 277 "Mcdonald" McDonald\ndelete 4 "Aldanski"\n' >"$work/edits.txt"
before=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)

# The leak check of a sanitized build cannot run under a tracer.
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o "$work/trace" \
  -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,mkdir,mkdirat,rmdir,truncate,ftruncate,flock,fcntl \
  "$program" --apply "$work/edits.txt" --dry-run "$work/paf" >"$work/out" 2>"$work/err" ||
  fail "the dry run ended with status $?: $(cat "$work/err")"
grep -q '^Nothing has been changed (a dry run)\.$' "$work/out" || fail "no plan: $(cat "$work/out")"
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|link\(|linkat|symlink|mkdir|rmdir|truncate|flock|F_SETLK|F_OFD_SETLK' \
  "$work/trace" | grep -v -- '--- SIG' || true)
[ -z "$writes" ] || fail "the dry run wrote or locked: $writes"
rm "$work/trace" "$work/out" "$work/err"
after=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the directory changed"
echo "dry run: nothing opened for writing, renamed, removed or locked"
