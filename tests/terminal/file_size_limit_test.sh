#!/usr/bin/env bash
# A rebuild under a file-size limit (ulimit -f), in a real terminal: writing INDIV2.NEW
# goes past the limit, the write fails (the program ignores SIGXFSZ, which would end it
# on the spot) and the run stops as on a full disk: the message names the file, the new
# file is deleted, the terminal is restored (its settings, the main screen, mouse
# reporting off, the cursor shown) and the directory holds what it held before, byte for
# byte.
#
# Usage: file_size_limit_test.sh PATH-TO-VORKEL

set -u
PROGRAM=${1:?usage: file_size_limit_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"
DEMO="$(cd "$(dirname "$0")/../../demo" && pwd)"

vt_start_program
DB="$VT_DIR/paf"
ORIGINAL="$VT_DIR/original"
mkdir -p "$DB" "$ORIGINAL"
cp "$DEMO"/*.DAT "$DB/" || fail "cannot copy the demo database"
printf 'the user'"'"'s own file\n' >"$DB/NOTES.TXT"
cp "$DB"/* "$ORIGINAL/"
vt_save_stty

# 20 blocks of 1 KB: less than the new INDIV2.DAT needs (92 KB), more than the lock file,
# the change list and the recent-directories file do.
vt_launch limited bash -c 'ulimit -f 20 && exec "$0" "$@"' "$PROGRAM" "$DB"
vt_wait_for "Brindlecart for Personal Ancestral File (tm), Version 7.2"
vt_keys F1
vt_wait_for "Rules to follow in capitalizing"
vt_keys 0
vt_wait_for "Delete Name" 30
vt_keys Escape
vt_wait_for "The file INDIV2.NEW cannot be written: File too large." 30
vt_wait_for "The new file INDIV2.NEW has been deleted."
vt_wait_for "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."
vt_keys Space
status=$(vt_exit_status limited)
[ "$status" = 1 ] || fail "the run under the file-size limit ended with status $status, expected 1"
vt_check_restored limited

left=$(cd "$DB" && ls | sort | tr '\n' ' ')
[ "$left" = "INDIV2.DAT MARR2.DAT NAME2.DAT NOTES.TXT " ] || fail "the run under the limit left: $left"
for name in NAME2.DAT INDIV2.DAT MARR2.DAT NOTES.TXT; do
  cmp -s "$DB/$name" "$ORIGINAL/$name" || fail "$name changed"
done

echo "PASS: file-size limit"
