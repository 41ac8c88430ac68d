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
    [[ -s $pidfile ]] && kill -KILL "$(cat "$pidfile")" 2>/dev/null || true
  done
  e2e_tmux kill-server 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  local window
  for window in $(e2e_tmux list-windows -t "$E2E_SESSION" -F '#{window_name}' 2>/dev/null); do
    echo "---- screen of window $window:" >&2
    e2e_screen "$window" >&2 || true
    if [[ -s $E2E_DIR/$window/stderr ]]; then
      echo "---- standard error of window $window:" >&2
      cat "$E2E_DIR/$window/stderr" >&2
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
  "$KM475_METER" "$@" --log "$state/heard.log" >"$state/device" 2>"$state/stderr" &
  echo $! >"$state/pid"
  e2e_wait_file "$state/device" 10 || e2e_fail "meter $name did not start: $(e2e_stderr "$name")"
}

# e2e_device NAME: the device path of a meter started with e2e_start_meter.
e2e_device() { head -n 1 "$E2E_DIR/$1/device"; }

# e2e_heard NAME: the meter's log of every command line it heard.
e2e_heard() { cat "$E2E_DIR/$1/heard.log" 2>/dev/null; }

# e2e_wait_heard NAME TEXT [SECONDS]: waits until the meter's log holds TEXT.
e2e_wait_heard() {
  local deadline=$((SECONDS + ${3:-10}))
  until e2e_heard "$1" | grep -qF -- "$2"; do
    ((SECONDS < deadline)) || e2e_fail "meter $1 did not hear \"$2\" within ${3:-10} s"
    sleep "$E2E_POLL"
  done
}

# e2e_stop_meter NAME: ends a meter (its device goes away) and waits for it.
e2e_stop_meter() {
  local pid
  pid=$(e2e_pid "$1")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  : >"$E2E_DIR/$1/pid"
}
