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
# Load is the time from the Proceed key to the name list on the screen (polled, a few
# milliseconds late at worst); rebuild from the click to the program's exit. Both start
# when tmux has delivered the input (its client has returned). Proceed in the editor is
# clicked rather than typed as Esc: a lone Esc reaches the program only after the wait
# (100 ms, or ESCDELAY) in which the rest of a key could still arrive.

source "$(dirname "${BASH_SOURCE[0]}")/../tests/terminal/tmux_lib.sh"

vb_tmux_start() { vt_start; }

vb_now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, without a process

vb_wait_screen() {
  local text=$1 seconds=${2:-60}
  local deadline=$((SECONDS + seconds)) screen
  while ((SECONDS <= deadline)); do
    screen=$(vt_screen)
    [[ "$screen" == *"$text"* ]] && return 0
  done
  fail "\"$text\" did not appear within ${seconds}s"
}

vb_tmux_run() {
  local program=$1 dir=$2 cpu=${3:-}
  local run="$VT_DIR/run.$RANDOM"
  mkdir -p "$run"
  vt_shell "sh -c 'echo \$\$ > $run/pid; exec /usr/bin/time -f \"%M %U %S\" -o $run/peak $program --quiet $dir';" \
    "echo \${EPOCHREALTIME/./} > $run/end; echo EXIT-\"RUN\""
  vb_wait_screen "Brindlecart for Personal Ancestral File (tm)"
  vt_keys F1
  vb_wait_screen "Rules to follow in capitalizing"
  local start listed clicked end
  vt_keys 0
  start=$(vb_now)
  vb_wait_screen "Delete Name"
  listed=$(vb_now)
  local idle=""
  if [ -n "$cpu" ]; then
    local pid
    pid=$(pgrep -P "$(cat "$run/pid")") || fail "no program process"
    idle=$(vt_cpu_percent "$pid" 3)
  fi
  # Press and release in one delivery: two tmux commands would put the time tmux takes
  # to start a client between them.
  vt_tmux send-keys -H 1b 5b 4d 20 25 39 1b 5b 4d 23 25 39
  clicked=$(vb_now)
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
