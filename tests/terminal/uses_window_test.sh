#!/usr/bin/env bash
# F2 in the name list of a real terminal: the window of who uses the highlighted word
# opens over the list without the bell, scrolls, and Esc gives back the screen as it was.
#
# Usage: uses_window_test.sh PATH-TO-VORKEL [PATH-TO-CHECK-REBUILD]

set -u
PROGRAM=${1:?usage: uses_window_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DB="$VT_DIR/demo"
mkdir -p "$DB" && cp "$DEMO"/*.DAT "$DB"/

vt_count_bells
vt_launch run "$PROGRAM" "$DB"
# The name list: 1 ackroyd, 2 Ackroyd, 3 Albert (15 uses).
vt_title_to_name_list 0
vt_keys Down Down
sleep 0.3
before=$(vt_screen)
bells=$(vt_bells)

vt_keys F2
vt_wait_for " Albert: 15 uses "
screen=$(vt_screen)
grep -qF "│ INDIV2.DAT 161, column 1: Albert / Pieter / Jäger / Cathedral / Wales /  │" <<<"$screen" ||
  fail "the window's first line is not the first use: $screen"
grep -qF "Esc closes" <<<"$screen" || fail "no footer: $screen"
vt_keys Right
vt_wait_for "│ AT 161, column 1: Albert / Pieter"
sleep 0.3
[ "$(vt_bells)" = "$bells" ] || fail "F2 or the window's keys rang the bell"

vt_keys Escape
for ((i = 0; i < 40; i++)); do
  [ "$(vt_screen)" = "$before" ] && break
  sleep 0.05
done
[ "$(vt_screen)" = "$before" ] || fail "Esc did not give back the name list: $(vt_screen)"

vt_quit_unchanged run "$DEMO" "$DB"
echo "PASS: uses window"
