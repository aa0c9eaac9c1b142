#!/usr/bin/env bash
# A rebuild on a disk that fills up, in a real terminal: the demo database on a small
# file system of its own (tmpfs), filled by another program while the name list waits,
# so that writing INDIV2.NEW runs out of space. The run stops saying so, deletes what it
# wrote and leaves the database files byte for byte as they were; once space is free
# again, the next run rebuilds the database. Needs root to mount the file system; skipped
# (with a note, as a pass) where that cannot be done.
#
# Usage: full_disk_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD

set -u
PROGRAM=${1:?usage: full_disk_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
CHECK=${2:?usage: full_disk_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DISK="$VT_DIR/disk"
mkdir -p "$DISK"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=1m vorkel-full "$DISK" 2>/dev/null; then
  echo "SKIP: full disk (mounting a small tmpfs needs root)"
  exit 0
fi
trap 'umount "$DISK" 2>/dev/null; vt_cleanup' EXIT

DB="$DISK/paf"
ORIGINAL="$VT_DIR/original"
mkdir -p "$DB" "$ORIGINAL"
cp "$DEMO"/*.DAT "$DB/" && cp "$DEMO"/*.DAT "$ORIGINAL/" || fail "cannot copy the demo database"

vt_launch full "$PROGRAM" "$DB"
vt_wait_for "Brindlecart for Personal Ancestral File (tm), Version 7.2"
vt_keys F1
vt_wait_for "Rules to follow in capitalizing"
vt_keys 0
vt_wait_for "Delete Name" 30

# Another program takes all but 32 KB: less than the new INDIV2.DAT needs (92 KB).
dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null
truncate -s -32k "$DISK/filler" || fail "cannot make room on the small disk"
vt_keys Escape
vt_wait_for "No space left on device" 30
vt_wait_for "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed." 10
vt_keys Space
status=$(vt_exit_status full)
[ "$status" = 1 ] || fail "the run on the full disk ended with status $status, expected 1"
left=$(cd "$DB" && ls | sort | tr '\n' ' ')
[ "$left" = "INDIV2.DAT MARR2.DAT NAME2.DAT " ] || fail "the full disk's run left: $left"
for name in NAME2.DAT INDIV2.DAT MARR2.DAT; do
  cmp -s "$DB/$name" "$ORIGINAL/$name" || fail "$name changed"
done

# With the space free again the same database is rebuilt.
rm -f "$DISK/filler"
vt_launch freed "$PROGRAM" "$DB"
vt_wait_for "Brindlecart for Personal Ancestral File (tm), Version 7.2"
vt_keys F1
vt_wait_for "Rules to follow in capitalizing"
vt_keys 0
vt_wait_for "Delete Name" 30
vt_keys Escape
vt_wait_for "VORKEL has finished.  Check the results with FRCHK" 30
status=$(vt_exit_status freed 60)
[ "$status" = 0 ] || fail "the run with space free ended with status $status"
"$CHECK" "$ORIGINAL" "$DB" || fail "the rebuilt database is wrong"

echo "PASS: full disk"
