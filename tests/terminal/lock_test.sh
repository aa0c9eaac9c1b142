#!/usr/bin/env bash
# Two runs of the built program on one database in a real terminal: while the first
# holds the directory (at its rules menu), a second run with that directory on the
# command line is refused, naming the first's process, and changes nothing; once the
# first is killed with kill -9, a new run takes the directory over, rebuilds it, and
# leaves no lock file behind.
#
# Usage: lock_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD

set -u
PROGRAM=${1:?usage: lock_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
CHECK=${2:?usage: lock_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
source "$(dirname "$0")/tmux_lib.sh"

vt_start_program
DB="$VT_DIR/db"
ORIGINAL="$VT_DIR/original"
vt_make_database "$DB"
cp -r "$DB" "$ORIGINAL"
TITLE="Brindlecart for Personal Ancestral File (tm), Version 7.2"
RULES="     Rules to follow in capitalizing     "

# The first run holds the directory from its choice on.
vt_launch first "$PROGRAM" "$DB"
vt_wait_for "$TITLE"
vt_keys F1
vt_wait_for "$RULES"
first=$(vt_pid first)
[ "$(cat "$DB/VORKEL.LCK")" = "$first" ] || fail "the lock file does not name the first run ($first)"

# A second run, in a window of its own, is refused.
vt_new_window second
vt_launch refused "$PROGRAM" "$DB"
vt_wait_for "$TITLE"
vt_keys F1
vt_wait_for "The database you have selected is in use by VORKEL process $first."
vt_wait_for "VORKEL has stopped.  No file in the database directory has been changed."
vt_keys Space
status=$(vt_exit_status refused)
[ "$status" = 1 ] || fail "the refused run ended with status $status, expected 1"
for name in NAME2.DAT INDIV2.DAT MARR2.DAT; do
  cmp -s "$DB/$name" "$ORIGINAL/$name" || fail "$name changed"
done

# The first run dies without a chance to clean up: its lock goes with it, the file stays.
kill -9 "$first"
vt_select main
status=$(vt_exit_status first)
[ "$status" = 137 ] || fail "the first run ended with status $status, expected 137"
[ -e "$DB/VORKEL.LCK" ] || fail "the dead run's lock file is gone"

vt_select second
vt_launch taken "$PROGRAM" "$DB"
vt_wait_for "$TITLE"
vt_keys F1
vt_wait_for "$RULES"
[ "$(cat "$DB/VORKEL.LCK")" = "$(vt_pid taken)" ] || fail "the lock file does not name the new run"
vt_keys 0
vt_wait_for "Delete Name" 30
vt_keys Escape
vt_wait_for "VORKEL has finished.  Check the results with FRCHK" 30
status=$(vt_exit_status taken 60)
[ "$status" = 0 ] || fail "the run on the freed directory ended with status $status"
[ ! -e "$DB/VORKEL.LCK" ] || fail "the lock file was left behind after a normal end"
"$CHECK" "$ORIGINAL" "$DB" || fail "the rebuilt database is wrong"

echo "PASS: lock"
