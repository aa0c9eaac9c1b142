#!/usr/bin/env bash
# Find in the name list in a real terminal: F3 as tmux sends it opens "Find:" on row 24,
# typed letters move the highlight to the first word beginning with them, Ctrl+F goes on
# to the next word holding them, Esc puts the highlight and the page back, Enter keeps
# the highlight for the list's own keys. No bell while every text matches.
#
# Usage: find_test.sh PATH-TO-VORKEL [PATH-TO-CHECK-REBUILD]

set -u
PROGRAM=${1:?usage: find_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DB="$VT_DIR/demo"
mkdir -p "$DB" && cp "$DEMO"/*.DAT "$DB"/

# The background of a cell: red (1) for the highlight.
background() { vt_style_at "$1" "$2" | sed -E 's/.*bg=([^ ]+).*/\1/'; }
# `length` cells of a row from a column (the frame's box characters are one cell each).
cells() {
  local LC_ALL=C.UTF-8 line
  line=$(vt_row "$1")
  echo "${line:$(($2 - 1)):$3}"
}
# Waits until the cell shows the highlight.
wait_highlight() {
  local row=$1 column=$2 what=$3 k
  for ((k = 0; k < 50; k++)); do
    [ "$(background "$row" "$column")" = 1 ] && return 0
    sleep 0.1
  done
  fail "$what: the cell at row $row, column $column is not highlighted: $(vt_style_at "$row" "$column")"
}

vt_count_bells
vt_launch run "$PROGRAM" "$DB"
vt_title_to_name_list 0
wait_highlight 2 3 "the start"
bells=$(vt_bells)
before=$(vt_screen)

# Word 401 of 480, Smit, on the page from word 343: slot 59, row 6 of the fourth column.
vt_keys F3
vt_wait_for "Find:"
[ "$(cells 24 39 6)" = "Find: " ] || fail "the Find line is not at row 24, column 39: $(vt_row 24)"
vt_keys -l smit
vt_wait_for "Find: smit"
wait_highlight 6 60 "smit"
[ "$(cells 6 60 4)" = "Smit" ] || fail "smit did not find Smit: $(vt_row 6)"
vt_keys C-f
wait_highlight 7 60 "Ctrl+F"
[ "$(cells 7 60 5)" = "Smith" ] || fail "Ctrl+F did not go on to Smith: $(vt_row 7)"
vt_keys Escape
wait_highlight 2 3 "Esc"
sleep 0.2
[ "$(vt_screen)" = "$before" ] || fail "Esc did not put the screen back as it was"
[ "$(vt_bells)" = "$bells" ] || fail "Find rang the bell for texts that match"

# Enter keeps the highlight: Edit Name then acts on the word found.
vt_keys C-f
vt_wait_for "Find:"
vt_keys -l young-s
vt_wait_for "Find: young-s"
vt_keys Enter
sleep 0.3
vt_screen | grep -qF "Find:" && fail "Enter did not close Find"
vt_keys Enter
vt_wait_for "Old Name: Young-Smith"
vt_keys Enter
sleep 0.3

vt_quit_unchanged run "$DEMO" "$DB"
echo "PASS: find"
