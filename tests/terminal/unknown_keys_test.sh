#!/usr/bin/env bash
# Keys that arrive as escape sequences no screen acts on (modifier combinations, unknown
# sequences, one cut off, Alt with Enter, [ or Esc) ring the screen's error sound and
# nothing else: they never leave the name list editor or the change review (where Esc
# would mean Proceed and start the rebuild) and never type into the line editor. Home and
# End, which tmux sends in its own form whatever TERM says, move as they should. Run under
# TERM=tmux-256color, xterm-256color and screen; the database stays byte for byte as it
# was, and the run ends by Quit.
#
# Usage: unknown_keys_test.sh PATH-TO-VORKEL

set -u
PROGRAM=${1:?usage: unknown_keys_test.sh PATH-TO-VORKEL}

# Each terminal type gets a run of this script of its own, with its own tmux server; the
# three run side by side.
if [ -z "${VT_ONE_TERM:-}" ]; then
  logs=$(mktemp -d "${TMPDIR:-/tmp}/vorkel-keys.XXXXXX") || exit 1
  trap 'rm -rf "$logs"' EXIT
  declare -A runs=()
  for term in tmux-256color xterm-256color screen; do
    if ! infocmp "$term" >/dev/null 2>&1; then
      echo "note: no terminfo description of $term here; not tried"
      continue
    fi
    VT_ONE_TERM=1 VT_TERM=$term bash "$0" "$@" >"$logs/$term" 2>&1 &
    runs[$term]=$!
  done
  failed=0
  for term in "${!runs[@]}"; do
    wait "${runs[$term]}" || failed=1
    cat "$logs/$term"
  done
  [ "$failed" = 0 ] || exit 1
  echo "PASS: unknown keys"
  exit 0
fi

source "$(dirname "$0")/tmux_lib.sh"

vt_start_program
DB="$VT_DIR/db"
vt_make_database "$DB"
mkdir -p "$VT_DIR/original" && cp "$DB"/* "$VT_DIR/original/"

# Name and bytes of each key no screen acts on.
UNLISTED=(
  "Ctrl+Alt+F5:1b 5b 31 35 3b 37 7e"
  "Shift+Alt+F5:1b 5b 31 35 3b 34 7e"
  "Ctrl+Shift+F5:1b 5b 31 35 3b 36 7e"
  "Ctrl+Shift+Alt+Up:1b 5b 31 3b 38 41"
  "Ctrl+Alt+Up:1b 5b 31 3b 37 41"
  "Ctrl+Del:1b 5b 33 3b 35 7e"
  "Alt+Del:1b 5b 33 3b 33 7e"
  "unknown CSI 99~:1b 5b 39 39 7e"
  "SS3 with a modifier:1b 4f 35 51"
  "Alt+Enter:1b 0d"
  "Ctrl+Alt+A:1b 01"
  "Alt+[:1b 5b"
  "F5 cut off:1b 5b 31 35"
  "Alt+Esc:1b 1b"
)

# Sends each unlisted key on its own and waits for its bell; MARKER must stay on screen.
unlisted_keys_ring() {
  local screen=$1 marker=$2 entry name bytes before
  for entry in "${UNLISTED[@]}"; do
    name=${entry%%:*}
    bytes=${entry#*:}
    before=$(vt_bells)
    # shellcheck disable=SC2086
    vt_keys -H $bytes
    vt_wait_for_bell "$before" || fail "$VT_TERM, $screen: $name rang no error sound"
    vt_screen | grep -qF -- "$marker" || fail "$VT_TERM, $screen: $name left the screen"
  done
}

vt_count_bells
vt_launch run "$PROGRAM" "$DB"
# The name list editor: NAME and SMITH.
vt_title_to_name_list 0
sleep 0.2
vt_keys End
vt_keys Home
sleep 0.2
vt_screen | grep -qF "Delete Name" || fail "$VT_TERM: Home or End left the name list"
unlisted_keys_ring "name list" "Delete Name"

# Still there and listening: Down to Smith, Enter for Edit Name.
vt_keys Down
vt_keys Enter
vt_wait_for "New Name:"

# The line editor: Home and End move over the empty field; nothing gets typed.
vt_keys Home
vt_keys End
unlisted_keys_ring "line editor" "New Name:"
# Home and End move the cursor (End to the last character): AB, Home, X, End, Y reads XAYB.
vt_keys -l AB
vt_keys Home
vt_keys -l X
vt_keys End
vt_keys -l Y
vt_wait_for "New Name: XAYB"
row=$(vt_row 24)
[ "${row:34}" = "New Name: XAYB$(printf '%32s' '')" ] || fail "$VT_TERM: the line editor typed: '$row'"
vt_keys BSpace BSpace BSpace DC  # Y, A and X before the cursor, then B under it
vt_keys Enter
sleep 0.3
vt_screen | grep -qF "New Name:" && fail "$VT_TERM: Enter on an empty field did not end the edit"

# Delete Smith, then Esc: a recorded change takes the run to the change review.
vt_keys DC
vt_wait_for_pattern "Smith +-1"
vt_keys Escape
vt_wait_for "Delete Change"
vt_wait_for "Smith            to be deleted"
sleep 0.2
vt_keys End
vt_keys Home
sleep 0.2
vt_screen | grep -qF "Delete Change" || fail "$VT_TERM: Home or End left the change review"
unlisted_keys_ring "change review" "Delete Change"

vt_quit_unchanged run "$VT_DIR/original" "$DB"
[ "$(ls "$DB" | sort | tr '\n' ' ')" = "INDIV2.DAT MARR2.DAT NAME2.DAT " ] ||
  fail "$VT_TERM: files left in the database directory: $(ls "$DB")"
echo "PASS: unknown keys under TERM=$VT_TERM"
