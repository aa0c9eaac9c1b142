#!/usr/bin/env bash
# The mouse wheel in a real terminal: tmux forwards the notches as buttons 4 and 5 in the
# X10 encoding. In the name list and the change review each notch moves the highlight as
# Up and Down do, one item a notch, and past the ends the wheel rings no bell; on the
# title screen a notch is no key (any key would quit there).
#
# Usage: wheel_test.sh PATH-TO-VORKEL [PATH-TO-CHECK-REBUILD]

set -u
PROGRAM=${1:?usage: wheel_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DB="$VT_DIR/demo"
mkdir -p "$DB" && cp "$DEMO"/*.DAT "$DB"/

# A notch of the wheel over a cell: button 64 up, 65 down (64 + 32 and 65 + 32 as sent).
wheel() {
  local direction=$1 notches=$2 k
  for ((k = 0; k < notches; k++)); do
    vt_mouse_report "$([ "$direction" = up ] && echo 64 || echo 65)" 10 40
    sleep 0.05
  done
}
# The background of a slot's first cell: red (1) for the highlight.
background() { vt_style_at "$1" "$2" | sed -E 's/.*bg=([^ ]+).*/\1/'; }

vt_count_bells
vt_launch run "$PROGRAM" "$DB"
vt_wait_for "W A R N I N G ! ! !"
wheel down 2
sleep 0.3
vt_screen | grep -qF "W A R N I N G ! ! !" || fail "a wheel notch left the title screen"
# The name list: 1 ackroyd, 2 Ackroyd, 3 Albert, 4 Aldanski in rows 2 to 5.
vt_title_to_name_list 0
sleep 0.2
[ "$(background 2 3)" = 1 ] || fail "item 1 is not highlighted at the start: $(vt_style_at 2 3)"
wheel down 3
sleep 0.3
[ "$(background 5 3)" = 1 ] || fail "three notches down did not highlight item 4: $(vt_style_at 5 3)"
[ "$(background 2 3)" != 1 ] || fail "item 1 is still highlighted"
bells=$(vt_bells)
wheel up 6
sleep 0.5
[ "$(background 2 3)" = 1 ] || fail "six notches up did not go back to item 1: $(vt_style_at 2 3)"
[ "$(vt_bells)" = "$bells" ] || fail "the wheel past the first item rang the bell"

# The change review: delete items 1 and 2, Proceed, then the wheel on its lines.
vt_keys DC
vt_wait_for_pattern "ackroyd +-3"
wheel down 1
sleep 0.2
vt_keys DC
vt_wait_for_pattern "Ackroyd +-6"
vt_keys Escape
vt_wait_for "Delete Change"
sleep 0.2
[ "$(background 2 3)" = 1 ] || fail "line 1 of the review is not highlighted"
wheel down 1
sleep 0.3
[ "$(background 3 3)" = 1 ] || fail "a notch down did not highlight line 2 of the review: $(vt_style_at 3 3)"
bells=$(vt_bells)
wheel down 2
sleep 0.4
[ "$(vt_bells)" = "$bells" ] || fail "the wheel past the last line rang the bell"

vt_quit_unchanged run "$DEMO" "$DB"
echo "PASS: wheel"
