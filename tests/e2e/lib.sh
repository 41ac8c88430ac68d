# shellcheck shell=bash disable=SC2034
# Harness for the end-to-end tests: programs run in windows of a private tmux server.
#
# A test script sources this file, launches its programs and checks what their terminal shows:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_require_program KM475                            # the path in $KM475, made absolute
#   e2e_launch app 80 25 "$KM475" --com1 /nonexistent1   # window "app", 80x25, UTF-8
#   e2e_wait_for app "EXIT" 30                           # text on the screen within 30 s
#   e2e_keys app E                                       # tmux key names: Up, Enter, Escape, C-End
#   e2e_expect_status app 0 10                           # the program ended with status 0
#   e2e_expect_terminal_restored app                     # stty -g as before the start
#   e2e_pass
#
# For km475 itself: e2e_km475 starts a meter and km475 wired to it and e2e_wait_main_screen waits
# for the menu; e2e_file_save_on, e2e_set_file_name, e2e_set_records and e2e_choose walk the menu;
# e2e_wait_records and e2e_wait_run_ended follow a run; e2e_expect_report checks a report file's
# structure and layout; e2e_expect_device_restored checks the meter's device settings after the end.
#
# CMake passes the programs' paths in KM475, KM475_METER and KM475_PROBE (tests/e2e/CMakeLists.txt);
# by hand: KM475=build/default/app/km475 bash tests/e2e/km475_start_test.sh
#
# Every window runs its program through a launcher that records the terminal's settings before
# and after, the program's pid, its exit status and its standard error (all in $E2E_DIR/NAME/).
# Programs start in $E2E_WORK, a fresh directory. Any failure prints the screen and the
# program's standard error, and the server and its programs are always cleaned up.
set -euo pipefail

E2E_TMUX=${KM475_E2E_TMUX:-tmux}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/km475-e2e.XXXXXX")
E2E_WORK=$E2E_DIR/work
E2E_SOCKET=km475-e2e-$$
E2E_SESSION=e2e
E2E_POLL=0.1
mkdir -p "$E2E_WORK"
# A private server: its own socket directory and name, no user configuration, UTF-8 everywhere.
export TMUX_TMPDIR=$E2E_DIR
unset TMUX
export LANG=C.UTF-8 LC_ALL=C.UTF-8

e2e_tmux() { "$E2E_TMUX" -L "$E2E_SOCKET" "$@"; }

e2e_cleanup() {
  local pidfile
  for pidfile in "$E2E_DIR"/*/pid; do
    if [[ -s $pidfile ]]; then kill -KILL "$(cat "$pidfile")" 2>/dev/null || true; fi
  done
  e2e_tmux kill-server 2>/dev/null || true
  # Files a test made read-only (or a directory without write permission) must still go.
  chmod -R u+rwx "$E2E_DIR" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  local window state name
  for window in $(e2e_tmux list-windows -t "$E2E_SESSION" -F '#{window_name}' 2>/dev/null); do
    echo "---- screen of window $window:" >&2
    e2e_screen "$window" >&2 || true
  done
  for state in "$E2E_DIR"/*/; do
    name=$(basename "$state")
    if [[ -s $state/stderr ]]; then
      echo "---- standard error of $name:" >&2
      cat "$state/stderr" >&2
    fi
    if [[ -s $state/status ]]; then echo "---- $name ended with status $(cat "$state/status")" >&2; fi
    if [[ -s $state/trace ]]; then
      echo "---- the end of the serial trace of $name:" >&2
      tail -n 8 "$state/trace" >&2
    fi
    if [[ -s $state/heard.log ]]; then
      echo "---- the last lines meter $name heard:" >&2
      tail -n 5 "$state/heard.log" >&2
    fi
  done
  exit 1
}

# e2e_require_program VAR: VAR names an executable program; it is made an absolute path.
e2e_require_program() {
  local var=$1
  [[ -n ${!var:-} && -x ${!var} ]] || e2e_fail "$var must name the built program (got \"${!var:-}\")"
  printf -v "$var" '%s' "$(realpath "${!var}")"
}

e2e_pass() { echo "PASS: $(basename "$0")"; }

e2e_write_config() {
  cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g default-terminal tmux-256color
set -g status off
set -g remain-on-exit on
set -g history-limit 0
CONF
  cat >"$E2E_DIR/launch.sh" <<'LAUNCH'
# launch.sh STATE_DIR COMMAND...: runs COMMAND in this terminal and records what tests check.
state=$1
shift
stty -g >"$state/stty.before"
bash -c 'echo $$ >"$0"; exec "$@"' "$state/pid" "$@" 2>"$state/stderr"
status=$?
stty -g >"$state/stty.after" 2>/dev/null
echo "$status" >"$state/status"
LAUNCH
}

# e2e_launch NAME COLS ROWS COMMAND...: starts COMMAND in a new window of that size and waits
# until it runs.
e2e_launch() {
  local name=$1 cols=$2 rows=$3
  shift 3
  local state=$E2E_DIR/$name
  mkdir -p "$state"
  local command
  command="bash $(printf '%q ' "$E2E_DIR/launch.sh" "$state" "$@")"
  if e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    e2e_tmux new-window -d -t "$E2E_SESSION" -n "$name" -c "$E2E_WORK" "$command"
    e2e_resize "$name" "$cols" "$rows"
  else
    e2e_write_config
    e2e_tmux -f "$E2E_DIR/tmux.conf" new-session -d -s "$E2E_SESSION" -n "$name" \
      -x "$cols" -y "$rows" -c "$E2E_WORK" "$command"
  fi
  e2e_wait_file "$state/pid" 10 || e2e_fail "$name did not start"
}

# e2e_wait_file FILE SECONDS: true once FILE exists and is not empty.
e2e_wait_file() {
  local file=$1 deadline=$((SECONDS + $2))
  while [[ ! -s $file ]]; do
    ((SECONDS < deadline)) || return 1
    sleep "$E2E_POLL"
  done
}

e2e_target() { echo "$E2E_SESSION:$1"; }

# e2e_screen NAME: the window's screen as text, one line per row (trailing blanks dropped, even
# highlighted ones).
e2e_screen() { e2e_tmux capture-pane -p -t "$(e2e_target "$1")"; }
# e2e_screen_colours NAME: the same with the colour escape sequences.
e2e_screen_colours() { e2e_tmux capture-pane -p -e -t "$(e2e_target "$1")"; }
# e2e_row NAME ROW: one row (0 is the top).
e2e_row() { e2e_screen "$1" | sed -n "$(($2 + 1))p"; }

# e2e_wait_for NAME TEXT [SECONDS]: waits until TEXT (fixed, within one row) is on the screen.
e2e_wait_for() {
  local name=$1 text=$2 deadline=$((SECONDS + ${3:-10}))
  until e2e_screen "$name" | grep -qF -- "$text"; do
    ((SECONDS < deadline)) || e2e_fail "$name: \"$text\" did not appear within ${3:-10} s"
    [[ -s $E2E_DIR/$name/status ]] &&
      e2e_fail "$name ended (status $(cat "$E2E_DIR/$name/status")) before \"$text\" appeared"
    sleep "$E2E_POLL"
  done
}

# e2e_wait_gone NAME TEXT [SECONDS]: waits until TEXT is no longer on the screen.
e2e_wait_gone() {
  local name=$1 text=$2 deadline=$((SECONDS + ${3:-10}))
  while e2e_screen "$name" | grep -qF -- "$text"; do
    ((SECONDS < deadline)) || e2e_fail "$name: \"$text\" still shown after ${3:-10} s"
    sleep "$E2E_POLL"
  done
}

# e2e_expect_row NAME ROW TEXT: the row is exactly TEXT (trailing blanks dropped).
e2e_expect_row() {
  local shown
  shown=$(e2e_row "$1" "$2")
  [[ $shown == "$3" ]] || e2e_fail "$1: row $2 is \"$shown\", expected \"$3\""
}

# e2e_expect_text_at NAME ROW COL TEXT: TEXT stands at that row and column (columns count the
# characters of the captured row: cells for ASCII, one per Chinese character).
e2e_expect_text_at() {
  local line
  line=$(e2e_row "$1" "$2")
  [[ ${line:$3:${#4}} == "$4" ]] || e2e_fail "$1: row $2 is \"$line\", expected \"$4\" at column $3"
}

# e2e_expect_within_screen NAME: nothing is shown outside the 80x25 top-left corner.
e2e_expect_within_screen() {
  e2e_screen "$1" | awk 'NR > 25 && length($0) > 0 { bad = 1 } length($0) > 80 { bad = 1 }
                        END { exit bad }' || e2e_fail "$1: text outside the 80x25 corner"
}

# e2e_keys NAME KEY...: presses keys (tmux key names, or single characters).
e2e_keys() {
  local name=$1
  shift
  e2e_tmux send-keys -t "$(e2e_target "$name")" "$@"
}

# e2e_type NAME TEXT: types TEXT literally.
e2e_type() { e2e_tmux send-keys -t "$(e2e_target "$1")" -l -- "$2"; }

# e2e_resize NAME COLS ROWS: gives the window a new size (the program gets SIGWINCH).
e2e_resize() { e2e_tmux resize-window -t "$(e2e_target "$1")" -x "$2" -y "$3"; }

e2e_pid() { cat "$E2E_DIR/$1/pid"; }

# e2e_signal NAME SIGNAL: sends SIGNAL (TERM, INT, HUP ...) to the program.
e2e_signal() { kill -"$2" "$(e2e_pid "$1")"; }

# e2e_close NAME: closes the window, as a user closing the terminal: the program hangs up.
e2e_close() { e2e_tmux kill-window -t "$(e2e_target "$1")"; }

# e2e_expect_status NAME STATUS [SECONDS]: the program ends within SECONDS with STATUS.
e2e_expect_status() {
  local name=$1 expected=$2
  e2e_wait_file "$E2E_DIR/$name/status" "${3:-10}" ||
    e2e_fail "$name did not end within ${3:-10} s"
  local status
  status=$(cat "$E2E_DIR/$name/status")
  [[ $status == "$expected" ]] || e2e_fail "$name ended with status $status, expected $expected"
}

# e2e_expect_gone NAME [SECONDS]: the program's process ends within SECONDS (for a closed
# window, where no status can be recorded).
e2e_expect_gone() {
  local pid deadline=$((SECONDS + ${2:-10}))
  pid=$(e2e_pid "$1")
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "$1: process $pid still runs after ${2:-10} s"
    sleep "$E2E_POLL"
  done
}

# e2e_expect_terminal_restored NAME: after the program ended, the terminal's settings are
# exactly those it started with.
e2e_expect_terminal_restored() {
  local state=$E2E_DIR/$1
  e2e_wait_file "$state/stty.after" 5 || e2e_fail "$1: no terminal settings after the end"
  cmp -s "$state/stty.before" "$state/stty.after" ||
    e2e_fail "$1: terminal settings changed: $(cat "$state/stty.before") -> $(cat "$state/stty.after")"
}

# e2e_stderr NAME: what the program wrote to standard error.
e2e_stderr() { cat "$E2E_DIR/$1/stderr"; }

# e2e_start_meter NAME ARGS...: starts km475-meter ($KM475_METER) in the background with ARGS
# (--model KM483 --baud 9600 ...), its log in $E2E_DIR/NAME/heard.log, and waits for its device.
e2e_start_meter() {
  local name=$1
  shift
  e2e_require_program KM475_METER
  local state=$E2E_DIR/$name
  mkdir -p "$state"
  : >"$state/device"
  "$KM475_METER" "$@" --log "$state/heard.log" >"$state/device" 2>"$state/stderr" &
  echo $! >"$state/pid"
  # Not a job of this shell: a meter ended on purpose is no news.
  disown $!
  e2e_wait_file "$state/device" 10 || e2e_fail "meter $name did not start: $(e2e_stderr "$name")"
}

# e2e_device NAME: the device path of a meter started with e2e_start_meter.
e2e_device() { head -n 1 "$E2E_DIR/$1/device"; }

# e2e_heard NAME: the meter's log of every command line it heard.
e2e_heard() { cat "$E2E_DIR/$1/heard.log" 2>/dev/null; }

# e2e_heard_has NAME TEXT: true when the meter's log holds TEXT.
e2e_heard_has() { grep -qF -- "$2" "$E2E_DIR/$1/heard.log" 2>/dev/null; }

# e2e_wait_heard NAME TEXT [SECONDS]: waits until the meter's log holds TEXT.
e2e_wait_heard() {
  local deadline=$((SECONDS + ${3:-10}))
  until e2e_heard_has "$1" "$2"; do
    ((SECONDS < deadline)) || e2e_fail "meter $1 did not hear \"$2\" within ${3:-10} s"
    sleep "$E2E_POLL"
  done
}

# e2e_stop_meter NAME [SIGNAL]: ends a meter with SIGNAL (default TERM; KILL makes its device
# vanish without any clean-up) and waits until it is gone.
e2e_stop_meter() {
  local pid deadline=$((SECONDS + 10))
  pid=$(e2e_pid "$1")
  kill -"${2:-TERM}" "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "meter $1 (process $pid) did not end"
    sleep "$E2E_POLL"
  done
  : >"$E2E_DIR/$1/pid"
}

# e2e_heard_count NAME TEXT: how many lines of the meter's log hold TEXT.
e2e_heard_count() { grep -cF -- "$2" "$E2E_DIR/$1/heard.log" 2>/dev/null || true; }

# ---- km475 itself: its screens and the ways through its menu.

E2E_REPORT_TITLE="KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT"
E2E_COMMUNICATION_ERROR="  communication error,please check circurt ........"
E2E_FILE_OPEN_ERROR="  File open error ........"
E2E_DISK_WRITE_ERROR="  Disk write error ........"
E2E_RUN_STATUS_OK="          ok...."
# The run's command at automatic ranging for a model without (1) and with (2, 3) a frequency.
E2E_RUN_COMMAND_MODEL1='"R0;?W;?S;"'
E2E_RUN_COMMAND='"R0;F1;?W;?VA;?VR;?P;?S;"'
E2E_CLOSING_COMMAND='"LOC;"'
E2E_SILENT_DEVICE=/nonexistent

# The settings e2e_km475 gives a meter's device before km475 starts: settings km475 never makes
# itself (cooked, 4800 baud, unlike the meter's raw line), so that putting them back shows. Empty:
# the device keeps the meter's own settings.
E2E_DEVICE_SETTINGS="sane 4800"

# e2e_link NAME: a stable device path for the meter NAME (km475-meter --link), the same for every
# meter started again under that name.
e2e_link() { echo "$E2E_DIR/$1.tty"; }

# e2e_km475 NAME MODEL PORT BAUD [COMMAND PREFIX...]: starts km475-meter NAME_meter (MODEL at
# BAUD, on the link e2e_link NAME_meter) and km475 in window NAME (80x25) with that device on
# PORT, nothing on the other port, and its serial trace in $E2E_DIR/NAME/trace. A command
# prefix (setpriv ..., bash -c ...) runs km475 through it.
e2e_km475() {
  local name=$1 model=$2 port=$3 baud=$4
  shift 4
  e2e_require_program KM475
  local link
  link=$(e2e_link "${name}_meter")
  e2e_start_meter "${name}_meter" --model "$model" --baud "$baud" --link "$link"
  local ports=(--com1 "$link" --com2 "$E2E_SILENT_DEVICE")
  ((port == 1)) || ports=(--com1 "$E2E_SILENT_DEVICE" --com2 "$link")
  mkdir -p "$E2E_DIR/$name"
  if [[ -n $E2E_DEVICE_SETTINGS ]]; then
    # shellcheck disable=SC2086 # stty arguments
    stty -F "$link" $E2E_DEVICE_SETTINGS
  fi
  stty -g -F "$link" >"$E2E_DIR/$name/device.before"
  e2e_launch "$name" 80 25 "$@" "$KM475" "${ports[@]}" --trace "$E2E_DIR/$name/trace"
}

# e2e_expect_device_restored NAME: after km475 NAME (started by e2e_km475) ended, its meter's
# device has the settings it had before km475 started.
e2e_expect_device_restored() {
  local after
  after=$(stty -g -F "$(e2e_link "${1}_meter")") || e2e_fail "$1: the device cannot be read"
  [[ $after == "$(cat "$E2E_DIR/$1/device.before")" ]] ||
    e2e_fail "$1: device settings changed: $(cat "$E2E_DIR/$1/device.before") -> $after"
}

# e2e_wait_main_screen NAME [SECONDS]: the main screen with its menu is shown.
e2e_wait_main_screen() {
  e2e_wait_for "$1" "$E2E_REPORT_TITLE" "${2:-40}"
  e2e_wait_for "$1" " EXIT " 5
}

# e2e_highlighted NAME ROW COL TEXT: TEXT stands at ROW, COL in the highlight (black on white).
e2e_highlighted() {
  local line
  line=$(e2e_screen_colours "$1" | sed -n "$(($2 + 1))p")
  [[ $line == *$'\e[30m\e[47m'"$4"* ]] || return 1
  e2e_expect_text_at "$1" "$2" "$3" "$4"
}

# e2e_expect_run_highlighted NAME: the menu waits on RUN (after start-up, Esc and every run).
e2e_expect_run_highlighted() {
  local deadline=$((SECONDS + 5))
  until e2e_highlighted "$1" 7 0 " RUN            "; do
    ((SECONDS < deadline)) || e2e_fail "$1: RUN is not highlighted"
    sleep "$E2E_POLL"
  done
}

# e2e_file_save_on NAME: FILE SAVE set from No to Yes (F opens its editor, Down steps on).
e2e_file_save_on() {
  e2e_keys "$1" F Down
  e2e_wait_for "$1" " FILE SAVE     :   Yes" 5
  e2e_keys "$1" Enter
}

# e2e_choose NAME ITEM: walks the menu from RUN (Home) down to item number ITEM and chooses it.
e2e_choose() {
  local i
  e2e_keys "$1" Home
  for ((i = 1; i < $2; i++)); do e2e_keys "$1" Down; done
  e2e_keys "$1" Enter
}

# e2e_set_file_name NAME FILE: FILE NAME set to FILE (typed, the rest of the field blanked).
e2e_set_file_name() {
  e2e_choose "$1" 4
  e2e_type "$1" "$2"
  e2e_keys "$1" C-y Enter
  e2e_wait_for "$1" " FILE NAME     :   $2" 5
}

# e2e_set_records NAME COUNT: TOTLE RECORD set to COUNT.
e2e_set_records() {
  e2e_choose "$1" 6
  e2e_type "$1" "$2"
  e2e_keys "$1" Enter
  e2e_wait_for "$1" "$(printf ' TOTLE RECORD  :   %5d' "$2")" 5
}

# e2e_record_count NAME: the RECORD COUNT the run shows (empty when none is shown).
e2e_record_count() {
  e2e_screen "$1" | sed -n 's/.*RECORD COUNT : *\([0-9][0-9]*\).*/\1/p' | head -n 1
}

# e2e_wait_records NAME COUNT [SECONDS]: the run shows a RECORD COUNT of at least COUNT.
e2e_wait_records() {
  local deadline=$((SECONDS + ${3:-20})) shown
  while true; do
    shown=$(e2e_record_count "$1")
    [[ -n $shown ]] && ((shown >= $2)) && return 0
    ((SECONDS < deadline)) || e2e_fail "$1: RECORD COUNT did not reach $2 within ${3:-20} s"
    [[ -s $E2E_DIR/$1/status ]] && e2e_fail "$1 ended before RECORD COUNT reached $2"
    sleep "$E2E_POLL"
  done
}

# e2e_wait_heard_count NAME TEXT COUNT [SECONDS]: waits until COUNT lines of the meter's log
# hold TEXT.
e2e_wait_heard_count() {
  local deadline=$((SECONDS + ${4:-10}))
  until (($(e2e_heard_count "$1" "$2") >= $3)); do
    ((SECONDS < deadline)) || e2e_fail "meter $1 did not hear \"$2\" $3 times within ${4:-10} s"
    sleep "$E2E_POLL"
  done
}

# e2e_wait_run_ended NAME METER [RUNS]: the run has shut down: the meter heard the closing
# command (for the RUNS-th time, default 1), the run's status went with the cleared screen and
# the main screen is back with RUN highlighted.
e2e_wait_run_ended() {
  e2e_wait_heard_count "$2" "$E2E_CLOSING_COMMAND" "${3:-1}" 20
  e2e_wait_gone "$1" "ok...." 10
  e2e_wait_gone "$1" "testing..." 5
  e2e_wait_main_screen "$1" 10
  e2e_expect_run_highlighted "$1"
}

# ---- The report file.

# e2e_report_problems FILE MODEL: prints what is wrong with the report FILE of a run of MODEL
# (1, 2 or 3) dated today, nothing when it is sound: every line ends in CR LF, and it is one
# header block (an empty line, then the 7 lines of title, rules and the model's headings)
# followed by record lines in the model's layout.
e2e_report_problems() {
  local file=$1 model=$2
  [[ -s $file ]] || { echo "$file is missing or empty"; return; }
  [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] || echo "the last line has no CR LF"
  LC_ALL=C awk -v model="$model" -v today="$(date +%m/%d/%y)" '
    function problem(text) { printf "line %d: %s: \"%s\"\n", NR, text, $0; bad = 1 }
    BEGIN {
      dashes = sprintf("%80s", ""); equals = dashes
      gsub(/ /, "-", dashes); gsub(/ /, "=", equals)
      title = sprintf("%17s%s%8sDATE: ", "", "KM475 SERIAL POWER METER TESTING REPORT", "")
      time = "^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"
      if (model == 1) {
        headings = "HH:MM:SS     VOLTAGE      CURRENT      WATT         PF           WH"
        # the time, VOLT, CURR, FUNC1 and PF after runs of 5, 7, 7 and 5 blanks, then 5 blanks
        record = time "     [0-9.]+V       [0-9.]+A       [0-9.]+[ K]WT     [0-9.-]+PF     $"
      } else {
        headings = "HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH"
        # the time, VOLT, CURR, FUNC1, PF, VA, VAR and FREQ, each after one blank, then one blank
        record = time " [0-9.]+ [0-9.]+ [0-9.]+[ K]WT [0-9.-]+PF [0-9.]+VA [0-9.-]+VR [0-9.]+Hz $"
      }
      # and the watt-hours, right-aligned in 11 characters with three decimals
      watthours = "^ *-?[0-9]+\\.[0-9][0-9][0-9]$"
      expected[1] = ""; expected[2] = title today; expected[3] = equals
      expected[4] = " TIME         TEST VALUE"; expected[5] = dashes; expected[6] = headings
      expected[7] = dashes
    }
    {
      if (sub(/\r$/, "") != 1) problem("no CR before the LF")
      if (index($0, "\r")) problem("a CR inside the line")
      if (NR <= 7) {
        if ($0 != expected[NR]) problem("expected \"" expected[NR] "\"")
      } else if (length($0) < 11 || substr($0, 1, length($0) - 11) !~ record) {
        problem("not a model " model " record line")
      } else if (substr($0, length($0) - 10) !~ watthours) {
        problem("not 11 characters of watt-hours at the end")
      }
    }
    END { if (NR < 7) { printf "only %d lines\n", NR } }
  ' "$file"
}

# e2e_report_records FILE: the number of record lines (lines after the 7-line header block).
e2e_report_records() { echo $(($(wc -l <"$1") - 7)); }

# e2e_expect_report FILE MODEL RECORDS: FILE is a sound report of MODEL holding RECORDS records
# (a number, or "at least N").
e2e_expect_report() {
  local problems records
  problems=$(e2e_report_problems "$1" "$2")
  [[ -z $problems ]] || e2e_fail "report $1:"$'\n'"$problems"$'\n'"$(cat -A "$1")"
  records=$(e2e_report_records "$1")
  if [[ $3 == "at least "* ]]; then
    ((records >= ${3#at least })) || e2e_fail "report $1 holds $records records, expected $3"
  else
    ((records == $3)) || e2e_fail "report $1 holds $records records, expected $3"
  fi
}
