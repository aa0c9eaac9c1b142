#!/usr/bin/env bash
# Signals from outside end the run with the terminal restored: SIGTERM and SIGHUP in
# order (status 128 + the signal), a crash signal through the crash handler (the
# signal's own death, status 139 for SIGSEGV). Ctrl+Z gives the shell the terminal as an
# end of the run would, and fg brings the screen back with mouse reporting.
#
# Usage: signals_test.sh PATH-TO-VORKEL

set -u
PROGRAM=${1:?usage: signals_test.sh PATH-TO-VORKEL}
source "$(dirname "$0")/tmux_lib.sh"

vt_start_program
vt_save_stty

for case in TERM:143 HUP:129 SEGV:139; do
  signal=${case%%:*}
  expected=${case##*:}
  vt_launch "$signal" "$PROGRAM"
  vt_wait_for "W A R N I N G ! ! !"
  kill "-$signal" "$(vt_pid "$signal")"
  status=$(vt_exit_status "$signal")
  # A sanitizer build reports the crash itself and exits with its own status.
  if [ "$signal" = SEGV ] && [ "$status" = 1 ] && vt_screen | grep -q AddressSanitizer; then
    expected=1
  fi
  [ "$status" = "$expected" ] || fail "SIG$signal gave exit status $status, expected $expected"
  vt_check_restored "$signal"
  vt_shell clear
  vt_wait_for '$'
done

vt_shell "$PROGRAM"
vt_wait_for "W A R N I N G ! ! !"
vt_keys C-z
vt_wait_for "Stopped"
vt_check_restored suspended
vt_shell fg
vt_wait_for "W A R N I N G ! ! !"
[ "$(vt_pane '#{alternate_on}#{mouse_button_flag}')" = 11 ] ||
  fail "after fg: $(vt_pane 'alternate screen #{alternate_on}, mouse drags #{mouse_button_flag}')"
vt_keys F1
vt_wait_for " Where is the PAF database located? "
vt_keys C-c
vt_wait_for "interrupted"
vt_check_restored resumed

echo "PASS: signals"
