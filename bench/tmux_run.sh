# Whole runs of the built program in a real terminal, for scripts/bench: a private tmux
# server (tests/terminal/tmux_lib.sh) with one 80 x 25 window.
#
#   vb_tmux_start                  the server and its shell
#   vb_tmux_run PROGRAM DIR [CPU]  one run on the database in DIR (replaced by the run):
#                                  the title screen's F1, the rules menu's Proceed, a
#                                  click on Proceed in the name list editor, the rebuild.
#                                  Prints "load_s=... rebuild_s=... whole_s=... peak_kb=..."
#                                  and "cpu_s=..." (the CPU time of the whole process, user
#                                  and system, start-up and screens included, to 10 ms);
#                                  with CPU set, "idle_cpu=..." (percent of a core while
#                                  the name list waits for a key, over three seconds) in
#                                  place of cpu_s, which the three seconds would swell.
#
# Keys go in and the screen is read through a tmux client in control mode, opened by the
# first run in a shell (scripts/bench takes each run in a command substitution, so there
# each run opens its own before the program starts): a command costs a round trip to the
# server (about 0.1 ms for a row), where a tmux command of its own starts a process
# (2.5-3 ms). Load is the time from just before
# the Proceed key is handed to tmux to the first look at the screen that finds the name
# list's menu on its bottom row (curses sends a frame top to bottom, so the menu comes
# last); rebuild from just before the click is handed to tmux to the shell's first line
# after the program's exit. Each span so holds all of the program's work, and beyond it
# only tmux passing the input on, one look at the screen at most and the end of
# /usr/bin/time. Proceed in the editor is clicked rather than typed as Esc: a lone Esc
# reaches the program only after the wait (100 ms, or ESCDELAY) in which the rest of a
# key could still arrive.

source "$(dirname "${BASH_SOURCE[0]}")/../tests/terminal/tmux_lib.sh"

vb_tmux_start() { vt_start; }

# The control client; output from the pane is not sent to it (no-output), so it only
# ever carries the replies to its commands.
vb_control_start() {
  [ -n "${VB_CTL_PID:-}" ] && return 0
  coproc VB_CTL { vt_tmux -C attach-session 2>&1; }
  vb_control_reply || fail "no tmux control client"  # the reply to the attach itself
  vb_control "refresh-client -f no-output" || fail "the tmux control client refused no-output"
}

# Reads one reply (%begin ... %end) into VB_REPLY; status 1 for %error or a closed pipe.
vb_control_reply() {
  local line
  VB_REPLY=""
  while IFS= read -r line <&"${VB_CTL[0]}"; do
    case $line in
      %begin*) ;;
      %end*) return 0 ;;
      %error*) return 1 ;;
      %*) ;;
      *) VB_REPLY+="$line"$'\n' ;;
    esac
  done
  return 1
}

vb_control() {
  printf '%s\n' "$1" >&"${VB_CTL[1]}"
  vb_control_reply
}

# Until TEXT is on the screen (or on screen row ROW alone, 1-based).
vb_wait_screen() {
  local text=$1 seconds=${2:-60} row=${3:-}
  local deadline=$((SECONDS + seconds)) command="capture-pane -p"
  [ -n "$row" ] && command+=" -S $((row - 1)) -E $((row - 1))"
  while ((SECONDS <= deadline)); do
    vb_control "$command" || fail "the tmux control client failed"
    [[ "$VB_REPLY" == *"$text"* ]] && return 0
  done
  fail "\"$text\" did not appear within ${seconds}s"
}

vb_tmux_run() {
  local program=$1 dir=$2 cpu=${3:-}
  local run="$VT_DIR/run.$RANDOM"
  mkdir -p "$run"
  vb_control_start
  vt_shell "sh -c 'echo \$\$ > $run/pid; exec /usr/bin/time -f \"%M %U %S\" -o $run/peak $program --quiet $dir';" \
    "echo \${EPOCHREALTIME/./} > $run/end; echo EXIT-\"RUN\""
  vb_wait_screen "Brindlecart for Personal Ancestral File (tm)"
  vb_control "send-keys F1"
  vb_wait_screen "Rules to follow in capitalizing"
  local start listed clicked end
  # Times in microseconds, read in this shell: a command substitution would fork.
  start=${EPOCHREALTIME/./}
  vb_control "send-keys 0"
  vb_wait_screen "Delete Name" 60 25
  listed=${EPOCHREALTIME/./}
  local idle=""
  if [ -n "$cpu" ]; then
    local pid
    pid=$(pgrep -P "$(cat "$run/pid")") || fail "no program process"
    idle=$(vt_cpu_percent "$pid" 3)
  fi
  # Press and release in one delivery, as the program reads them at once.
  clicked=${EPOCHREALTIME/./}
  vb_control "send-keys -H 1b 5b 4d 20 25 39 1b 5b 4d 23 25 39"
  vb_wait_screen "EXIT-RUN" 600
  end=$(cat "$run/end")
  grep -q "VORKEL has finished." <(vt_screen) || fail "the run did not finish"
  local peak user system
  read -r peak user system < <(tail -1 "$run/peak")
  awk -v s="$start" -v l="$listed" -v c="$clicked" -v e="$end" -v p="$peak" -v u="$user" -v y="$system" -v i="$idle" 'BEGIN {
    printf "load_s=%.6f rebuild_s=%.6f whole_s=%.6f peak_kb=%d", (l - s) / 1e6, (e - c) / 1e6, (l - s + e - c) / 1e6, p
    if (i != "") printf " idle_cpu=%s", i
    else printf " cpu_s=%.2f", u + y
    printf "\n" }'
  vt_shell clear
  rm -rf "$run"
}
