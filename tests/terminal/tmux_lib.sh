# Helpers for running the built program in a real terminal: a private tmux server with
# one 80 x 25 window holding a plain shell, in a UTF-8 locale, with HOME and
# XDG_CONFIG_HOME in a temporary directory so that no real configuration is touched, and
# without NO_COLOR or ESCDELAY from the environment the tests run in.
#
# Source it, then call vt_start_program. Everything is torn down when the script exits.
#
#   vt_start                      the server, the shell, the temporary directory $VT_DIR
#   vt_start_program              vt_start, and the program at $PROGRAM copied into
#                                 $VT_DIR/bin, PROGRAM then naming the copy: files it
#                                 keeps beside itself stay there
#   vt_new_window NAME            a second window with its own shell, made current
#   vt_select NAME                makes a window ("main" is the first) the current one
#   vt_launch NAME PROG ARGS...   runs PROG in the shell; its pid goes to $VT_DIR/NAME.pid
#                                 and its exit status is shown as "EXIT-NAME=N"
#   vt_make_database DIR          a small valid database: NAME and SMITH, one individual
#   vt_keys KEYS...               tmux key names (F1, Enter, C-c) or literal text with -l
#   vt_click ROW COL              a left click in the X10 mouse encoding
#   vt_wait_for TEXT [SECONDS]    until TEXT is on the screen, or fail
#   vt_wait_for_pattern RE [SEC]  the same for an extended regular expression
#   vt_row N                      the text of screen row N (1-based), 80 columns
#   vt_column_of ROW TEXT         the column (1-based) where TEXT starts on the row
#   vt_style_at ROW COL           the colours of a cell: "fg=N bg=N bold=B blink=B"
#                                 (terminal colour numbers, 8-15 bright; "default")
#   vt_exit_status NAME           waits for the run to end and prints its status
#   vt_quit_unchanged NAME ORIG DB  Alt+F5 (Quit) in run NAME: its closing message,
#                                 status 0, and the database files in DB as in ORIG
#   vt_cpu_percent PID SECONDS    CPU use of a process over that time, one decimal
#   vt_pane FORMAT                a tmux format of the pane (#{alternate_on} ...)
#   vt_count_bells                from now on, counts the bells the pane rings ...
#   vt_bells                      ... and prints how many rang so far
#   vt_wait_for_bell COUNT [SEC]  until more than COUNT bells rang, or fail
#   vt_save_stty                  notes the shell's terminal settings ...
#   vt_check_restored NAME        ... and fails unless run NAME left them, the main
#                                 screen, mouse reporting off and the cursor shown
#   fail MESSAGE                  prints the message and the screen, and exits 1

VT_SOCKET="vorkel-test-$$-${RANDOM}"
VT_DIR=""

vt_tmux() { tmux -u -L "$VT_SOCKET" -f /dev/null "$@"; }

vt_screen() { vt_tmux capture-pane -p 2>/dev/null; }

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$VT_DIR" ]; then
    echo "--- screen ---" >&2
    vt_screen >&2
    echo "--------------" >&2
  fi
  exit 1
}

vt_cleanup() {
  vt_tmux kill-server >/dev/null 2>&1
  if [ -n "$VT_DIR" ]; then rm -rf "$VT_DIR"; fi
}

vt_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is not installed; install it with: apt-get install -y tmux" >&2
    exit 1
  fi
}

# The terminal type for the pane: tmux's own where its description is installed.
vt_term() {
  if infocmp tmux-256color >/dev/null 2>&1; then echo tmux-256color; else echo screen; fi
}

vt_start() {
  vt_require_tmux
  trap vt_cleanup EXIT
  trap 'exit 1' INT TERM HUP
  VT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vorkel-term.XXXXXX") || fail "cannot make a temporary directory"
  mkdir -p "$VT_DIR/home" "$VT_DIR/config"
  local locale=C.UTF-8
  VT_TERM=${VT_TERM:-$(vt_term)}
  VT_SHELL_COMMAND="env -u NO_COLOR -u ESCDELAY -u TMUX HOME='$VT_DIR/home' XDG_CONFIG_HOME='$VT_DIR/config' TERM=$VT_TERM \
     LANG=$locale LC_ALL=$locale PS1='$ ' bash --norc --noprofile"
  vt_tmux new-session -d -x 80 -y 25 -n main "$VT_SHELL_COMMAND" || fail "cannot start tmux"
  vt_tmux set-option -g status off >/dev/null
  vt_wait_for '$'
}

# A second window with its own plain shell, for a second program beside the first;
# vt_select NAME makes a window the one the other helpers read and type into (the
# first window is "main").
vt_new_window() {
  vt_tmux new-window -n "$1" "$VT_SHELL_COMMAND" || fail "cannot open window $1"
  vt_select "$1"
  vt_wait_for '$'
}

vt_select() { vt_tmux select-window -t "$1" || fail "no window $1"; }

vt_start_program() {
  [ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
  vt_start
  mkdir -p "$VT_DIR/bin"
  cp "$PROGRAM" "$VT_DIR/bin/" || fail "cannot copy $PROGRAM"
  PROGRAM="$VT_DIR/bin/$(basename "$PROGRAM")"
}

vt_keys() { vt_tmux send-keys "$@"; }

# A header record: a blank, the count left-aligned in columns 2-10, blanks to the length.
vt_header_record() { printf ' %-9s%*s' "$1" $(($2 - 10)) ''; }

# One name entry of 21 bytes: left link, the word padded with NUL bytes to 17, right link.
vt_name_entry() {
  local word=$1 left=$2 right=$3
  printf "\x$(printf '%02x' "$left")\x00"
  printf '%s' "$word"
  head -c $((17 - ${#word})) /dev/zero
  printf "\x$(printf '%02x' "$right")\x00"
}

vt_make_database() {
  local dir=$1
  mkdir -p "$dir"
  {
    vt_header_record 2 21
    vt_name_entry NAME 0 2
    vt_name_entry SMITH 0 0
  } >"$dir/NAME2.DAT"
  {
    vt_header_record 1 92
    printf '\x02\x00'  # the individual's first name field: SMITH
    head -c 90 /dev/zero
  } >"$dir/INDIV2.DAT"
  vt_header_record 0 28 >"$dir/MARR2.DAT"
}

# Types a shell command line and runs it.
vt_shell() {
  vt_tmux send-keys -l "$*"
  vt_tmux send-keys Enter
}

vt_launch() {
  local name=$1
  shift
  local quoted
  quoted=$(printf ' %q' "$@")
  # The status line is spelled with an extra pair of quotes on the command line, so that
  # only the run's own output matches "EXIT-NAME=<digits>".
  vt_shell "sh -c 'echo \$\$ > $VT_DIR/$name.pid; exec \"\$0\" \"\$@\"'$quoted; echo \"EXIT-$name\"=\$?"
}

vt_pid() {
  local file="$VT_DIR/$1.pid"
  local i
  for ((i = 0; i < 100; i++)); do
    if [ -s "$file" ]; then
      cat "$file"
      return 0
    fi
    sleep 0.05
  done
  fail "run $1 did not start"
}

# X10 mouse reports: ESC [ M, then button + 32, column + 32, row + 32 (1-based cells).
vt_mouse_report() {
  local button=$1 row=$2 column=$3
  vt_tmux send-keys -H 1b 5b 4d "$(printf '%x' $((button + 32)))" \
    "$(printf '%x' $((column + 32)))" "$(printf '%x' $((row + 32)))"
}

vt_click() {
  vt_mouse_report 0 "$1" "$2"
  sleep 0.05
  vt_mouse_report 3 "$1" "$2"
}

vt_wait_for() { vt_wait_until -F "$1" "${2:-10}"; }

vt_wait_for_pattern() { vt_wait_until -E "$1" "${2:-10}"; }

vt_wait_until() {
  local mode=$1 text=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    if vt_screen | grep -q "$mode" -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "\"$text\" did not appear within ${seconds}s"
}

# tmux leaves out trailing blanks; the row comes back padded to the full 80 columns.
vt_row() {
  local LC_ALL=C.UTF-8
  local line
  line="$(vt_screen | sed -n "${1}p")$(printf '%80s' '')"
  echo "${line:0:80}"
}

vt_column_of() {
  local line
  line=$(vt_row "$1")
  [[ "$line" == *"$2"* ]] || return 1
  local before=${line%%"$2"*}
  echo $((${#before} + 1))
}

# Applies one SGR parameter list to the style variables of vt_style_at.
vt_apply_sgr() {
  local IFS=';'
  local -a p=($1)
  ((${#p[@]} == 0)) && p=(0)
  local k=0 v
  while ((k < ${#p[@]})); do
    v=${p[k]:-0}
    case $v in
      0) fg=default bg=default bold=0 blink=0 ;;
      1) bold=1 ;;
      22) bold=0 ;;
      5) blink=1 ;;
      25) blink=0 ;;
      3[0-7]) fg=$((v - 30)) ;;
      9[0-7]) fg=$((v - 90 + 8)) ;;
      39) fg=default ;;
      4[0-7]) bg=$((v - 40)) ;;
      10[0-7]) bg=$((v - 100 + 8)) ;;
      49) bg=default ;;
      38 | 48)
        local colour=default
        if [ "${p[k + 1]:-}" = 5 ]; then
          colour=${p[k + 2]:-0}
          k=$((k + 2))
        elif [ "${p[k + 1]:-}" = 2 ]; then
          colour="rgb"
          k=$((k + 4))
        fi
        if [ "$v" = 38 ]; then fg=$colour; else bg=$colour; fi
        ;;
    esac
    k=$((k + 1))
  done
}

# tmux writes an SGR code only where the style changes, possibly rows earlier, so the
# codes are followed from the top of the screen to the cell.
vt_style_at() {
  local row=$1 column=$2
  local LC_ALL=C.UTF-8
  local fg=default bg=default bold=0 blink=0
  local r=0 line i n c ch rest params
  while IFS= read -r line; do
    r=$((r + 1))
    c=0 i=0 n=${#line}
    while ((i < n)); do
      ch=${line:i:1}
      if [[ "$ch" == $'\e' && "${line:i+1:1}" == "[" ]]; then
        rest=${line:i+2}
        params=${rest%%m*}
        i=$((i + 3 + ${#params}))
        vt_apply_sgr "$params"
        continue
      fi
      c=$((c + 1))
      if ((r == row && c == column)); then break 2; fi
      i=$((i + 1))
    done
    ((r == row)) && break
  done < <(vt_tmux capture-pane -p -e)
  echo "fg=$fg bg=$bg bold=$bold blink=$blink"
}

vt_exit_status() {
  local name=$1
  vt_wait_for_pattern "EXIT-$name=[0-9]+" "${2:-15}"
  vt_screen | grep -oE "EXIT-$name=[0-9]+" | tail -1 | cut -d= -f2
}

vt_quit_unchanged() {
  local run=$1 original=$2 db=$3 status file
  vt_keys -H 1b 5b 31 35 3b 33 7e
  vt_wait_for "VORKEL has stopped processing at your direction."
  status=$(vt_exit_status "$run")
  [ "$status" = 0 ] || fail "TERM=$VT_TERM: Quit gave exit status $status"
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp -s "$original/$file" "$db/$file" || fail "TERM=$VT_TERM: $file was changed"
  done
}

vt_pane() { vt_tmux display-message -p "$1"; }

vt_save_stty() {
  vt_shell "stty -g > $VT_DIR/stty.before; echo SAVED-\"STTY\""
  vt_wait_for SAVED-STTY
}

vt_check_restored() {
  local run=$1
  vt_shell "stty -g > $VT_DIR/stty.$run; echo CHECKED-\"$run\""
  vt_wait_for "CHECKED-$run"
  cmp -s "$VT_DIR/stty.before" "$VT_DIR/stty.$run" ||
    fail "$run: terminal settings not restored: $(cat "$VT_DIR/stty.$run")"
  [ "$(vt_pane '#{alternate_on}')" = 0 ] || fail "$run: still on the alternate screen"
  [ "$(vt_pane '#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}')" = 000 ] ||
    fail "$run: mouse reporting left on"
  [ "$(vt_pane '#{cursor_flag}')" = 1 ] || fail "$run: cursor left hidden"
}

# User plus system time of a process from /proc/PID/stat (fields 14 and 15, counted
# after the parenthesised command name, which may hold spaces), in clock ticks.
vt_cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || fail "process $1 is gone"
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

vt_cpu_percent() {
  local pid=$1 seconds=$2
  local hz before after start end
  hz=$(getconf CLK_TCK)
  before=$(vt_cpu_ticks "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(vt_cpu_ticks "$pid")
  end=$(date +%s.%N)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f\n", 100 * t / hz / (e - s) }'
}

# tmux runs the alert-bell hook for every bell of the (unattached) pane; each run adds a
# line to a file.
vt_count_bells() {
  : >"$VT_DIR/bells"
  vt_tmux set-hook -g alert-bell "run-shell 'echo >> $VT_DIR/bells'"
}

vt_bells() { wc -l <"$VT_DIR/bells" | tr -d ' '; }

vt_wait_for_bell() {
  local count=$1 seconds=${2:-2}
  local i
  for ((i = 0; i < seconds * 20; i++)); do
    (($(vt_bells) > count)) && return 0
    sleep 0.05
  done
  return 1
}

# From the title screen of a run just launched to its name list: F1, then Proceed (0) in
# the rules menu, waiting for each screen and for the name list editor's opening sound
# (its bell after the `bells_before` already rung). Fails, naming `what`, without it.
vt_title_to_name_list() {
  local bells_before=$1 what=${2:-$VT_TERM}
  vt_wait_for "W A R N I N G ! ! !"
  vt_keys F1
  vt_wait_for "     Rules to follow in capitalizing     "
  vt_keys 0
  vt_wait_for "Delete Name" 30
  vt_wait_for_bell "$bells_before" || fail "$what: the name list editor played no opening sound"
}
