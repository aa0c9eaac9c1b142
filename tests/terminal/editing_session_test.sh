#!/usr/bin/env bash
# A whole editing session in a real terminal on a copy of the demo database, by keyboard
# and by mouse: merge one word into another (Edit Name), delete two (a click and Delete
# Name on the menu bar; the Del key), Proceed, the change review, Proceed, the closing
# message; then the rebuilt files are checked against the originals.
#
# Usage: editing_session_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD

set -u
PROGRAM=${1:?usage: editing_session_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
CHECK=${2:?usage: editing_session_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DB="$VT_DIR/demo"
mkdir -p "$DB" && cp "$DEMO"/*.DAT "$DB"/

vt_save_stty
vt_launch session "$PROGRAM" "$DB"
vt_wait_for "Brindlecart for Personal Ancestral File (tm), Version 7.2"
vt_keys F1
vt_wait_for "     Rules to follow in capitalizing     "
vt_keys 0

# The name list editor, alphabetised with the rules off: 1 ackroyd (3), 2 Ackroyd (6),
# 3 Albert (15), 4 Aldanski (4), in the first column.
vt_wait_for "Delete Name" 30
[[ "$(vt_row 2)" == *"ackroyd          3"* ]] || fail "item 1 is not ackroyd: '$(vt_row 2)'"
[[ "$(vt_row 5)" == *"Aldanski         4"* ]] || fail "item 4 is not Aldanski: '$(vt_row 5)'"

# Keyboard: Edit Name on ackroyd, typed Albert: a merge.
vt_keys Enter
vt_wait_for "New Name:"
vt_keys -l Albert
vt_keys Enter
vt_wait_for "ackroyd         -3"

# Mouse: a click on Aldanski, then on Delete Name in the menu bar.
vt_click 5 5
sleep 0.2
vt_click 25 18
vt_wait_for "Aldanski        -4"

# Keyboard: Home, Down to Ackroyd, Del.
vt_keys Home
vt_keys Down
vt_keys DC
vt_wait_for "Ackroyd         -6"

# Mouse: Proceed; the review lists the three changes in the order they were made.
vt_click 25 5
vt_wait_for "Delete Change"
vt_wait_for "ackroyd          replaced by Albert"
vt_wait_for "Aldanski         to be deleted"
vt_wait_for "Ackroyd          to be deleted"
vt_click 25 5

vt_wait_for "VORKEL has finished.  Check the results with FRCHK" 30
status=$(vt_exit_status session 60)
[ "$status" = 0 ] || fail "the session ended with status $status"
vt_check_restored session

# The rebuilt database: old numbers 238 (ackroyd) merged into 310 (Albert), 18 (Aldanski)
# and 455 (Ackroyd) deleted.
"$CHECK" "$DEMO" "$DB" 238:310 18:0 455:0 || fail "the rebuilt database is wrong"
[ ! -e "$DB/CHANGES.LST" ] || fail "CHANGES.LST was left behind"
echo "PASS: editing session"
