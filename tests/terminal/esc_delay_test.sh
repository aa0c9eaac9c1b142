#!/usr/bin/env bash
# A key whose bytes a slow link splits: the ESC of Down, then the rest 60 ms later. With
# the default wait (100 ms) that is Down: the name list of the demo database stays, its
# highlight one item lower, and Quit leaves the database as it was. With ESCDELAY=20 the
# same split key is Esc, which in the name list is Proceed: the rebuild runs.
#
# Usage: esc_delay_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD

set -u
PROGRAM=${1:?usage: esc_delay_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
CHECK=${2:?usage: esc_delay_test.sh PATH-TO-VORKEL PATH-TO-CHECK-REBUILD}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

# ESC, then ESC [ B's other two bytes 60 ms later. The tmux server times the gap itself,
# so it does not grow by the start of a second tmux client.
split_down() { vt_keys -H 1b \; run-shell -d 0.06 \; send-keys -H 5b 42; }

# The background of a slot's first cell: red (1) for the highlight.
background() { vt_style_at "$1" "$2" | sed -E 's/.*bg=([^ ]+).*/\1/'; }

# Runs the program (with the environment settings given) on a fresh copy of the demo
# database in DIR, up to the name list with its first item highlighted.
to_name_list() {
  local run=$1 dir=$2
  shift 2
  mkdir -p "$dir" && cp "$DEMO"/*.DAT "$dir"/
  local before
  before=$(vt_bells)
  vt_launch "$run" env "$@" "$PROGRAM" "$dir"
  # The name list: 1 ackroyd, 2 Ackroyd, ... in rows 2 and on.
  vt_title_to_name_list "$before" "$run"
  sleep 0.2
  [ "$(background 2 3)" = 1 ] || fail "$run: item 1 is not highlighted at the start: $(vt_style_at 2 3)"
}

vt_start_program
vt_count_bells

# The default wait: the split key is Down.
to_name_list wait "$VT_DIR/wait"
split_down
sleep 0.5
vt_screen | grep -qF "Delete Name" || fail "the split Down left the name list"
[ "$(background 3 3)" = 1 ] || fail "the split Down did not highlight item 2: $(vt_style_at 3 3)"
[ "$(background 2 3)" != 1 ] || fail "item 1 is still highlighted after the split Down"
vt_quit_unchanged wait "$DEMO" "$VT_DIR/wait"
[ ! -e "$VT_DIR/wait/NAME2.OLD" ] || fail "the split Down started a rebuild"

# ESCDELAY=20: the same split key is Esc, Proceed with nothing to review.
to_name_list quick "$VT_DIR/quick" ESCDELAY=20
split_down
vt_wait_for "VORKEL has finished.  Check the results with FRCHK" 30
status=$(vt_exit_status quick 60)
[ "$status" = 0 ] || fail "the run with ESCDELAY=20 ended with status $status"
"$CHECK" "$DEMO" "$VT_DIR/quick" || fail "the database rebuilt with ESCDELAY=20 is wrong"
echo "PASS: Esc delay"
