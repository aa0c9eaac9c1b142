#!/usr/bin/env bash
# The program's front door in a real terminal: the title screen's colours and blinking
# warnings, F1 to the location menu, a typed directory to the rules menu, 0 to load the
# names, Esc in the editor to rebuild and exit with status 0; a mouse click on Proceed;
# Ctrl+C ending with status 130; the terminal restored after each run; and little CPU
# while a menu waits.
#
# Usage: front_door_test.sh PATH-TO-VORKEL

set -u
PROGRAM=${1:?usage: front_door_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"

vt_start_program
DB="$VT_DIR/db"
vt_make_database "$DB"

TITLE="Brindlecart for Personal Ancestral File (tm), Version 7.2"

vt_save_stty

# --- Run 1: the keyboard path to a normal end ---
vt_launch keys "$PROGRAM"
vt_wait_for "$TITLE"
[[ "$(vt_row 2)" == *"$TITLE"* ]] || fail "title not on row 2: '$(vt_row 2)'"
vt_wait_for "W A R N I N G ! ! !"
# Mouse reports with drags (mode 1002), in the X10 encoding (no SGR mode 1006).
[ "$(vt_pane '#{mouse_button_flag}#{mouse_sgr_flag}')" = 10 ] ||
  fail "mouse reporting is not X10 with drags: $(vt_pane 'button #{mouse_button_flag} sgr #{mouse_sgr_flag}')"

title_style=$(vt_style_at 2 "$(vt_column_of 2 "$TITLE")")
[[ "$title_style" == "fg=11 bg=1 "* || "$title_style" == "fg=3 bg=1 bold=1 "* ]] ||
  fail "title not yellow on red: $title_style"
warning_row=$(vt_screen | grep -n "W A R N I N G" | head -1 | cut -d: -f1)
warning_style=$(vt_style_at "$warning_row" "$(vt_column_of "$warning_row" "W A R N I N G")")
[[ "$warning_style" == *"blink=1" ]] || fail "the warnings do not blink: $warning_style"
proceed_style=$(vt_style_at 23 12)
[[ "$proceed_style" == "fg=9 bg=3 "* || "$proceed_style" == "fg=1 bg=3 bold=1 "* ]] ||
  fail "Proceed not light red on yellow: $proceed_style"
proceed_row=$(vt_row 23)
[ "${proceed_row:9:11}" = "  Proceed  " ] || fail "Proceed button not at row 23, column 10: '$proceed_row'"
[ "${proceed_row:59:11}" = "    Quit   " ] || fail "Quit button not at row 23, column 60: '$proceed_row'"

vt_keys F1
vt_wait_for " Where is the PAF database located? "
vt_wait_for "1. Open a database"
vt_wait_for "0. Return to system"

# Idle on a menu: the program waits for input without spinning.
pid=$(vt_pid keys)
sleep 0.5
cpu=$(vt_cpu_percent "$pid" 3)
echo "idle CPU: ${cpu}%"
awk -v c="$cpu" 'BEGIN { exit !(c <= 5) }' || fail "idle CPU ${cpu}% is above 5%"

vt_keys 1
vt_wait_for "Location of PAF database: "
location_row=$(vt_row 20)
[ "${location_row:24:26}" = "Location of PAF database: " ] ||
  fail "location prompt not at row 20, column 25: '$location_row'"
vt_keys -l "$DB"
vt_keys Enter
vt_wait_for "     Rules to follow in capitalizing     "
vt_wait_for "1.  Always capitialize the first letter"
vt_wait_for "0.  Proceed"
vt_keys 0
# The name list editor; Esc proceeds without changes to the rebuild and the end.
vt_wait_for "Delete Name"
vt_keys Escape
status=$(vt_exit_status keys 60)
[ "$status" = 0 ] || fail "normal end gave exit status $status"
vt_check_restored keys

# --- Run 2: the mouse ---
vt_launch mouse "$PROGRAM"
vt_wait_for "$TITLE"
vt_wait_for "Proceed"
vt_click 23 14
vt_wait_for " Where is the PAF database located? "
vt_keys C-c
status=$(vt_exit_status mouse)
[ "$status" = 130 ] || fail "Ctrl+C on the location menu gave exit status $status"
vt_check_restored mouse

# --- Run 3: Ctrl+C on the title screen ---
vt_launch interrupt "$PROGRAM"
vt_wait_for "$TITLE"
vt_keys C-c
status=$(vt_exit_status interrupt)
[ "$status" = 130 ] || fail "Ctrl+C on the title screen gave exit status $status"
vt_check_restored interrupt
vt_shell "echo SHELL-\$((6 * 7))"
vt_wait_for "SHELL-42"

echo "PASS: front door"
