# shellcheck shell=bash
# Helpers of the run benchmark (bench/pace.sh): km475 against km475-meter in the tmux harness of
# the end-to-end tests, and the pass period read from the meter's log. Sourced after
# tests/e2e/lib.sh, with KM475 and KM475_METER set.

BENCH_REPORT_TITLE="KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT"
BENCH_MODEL=KM487
# The command of a model-3 run with the default settings (automatic ranging, function WATT).
BENCH_RUN_COMMAND='R0;F1;?W;?VA;?VR;?P;?S;'
# Detection tries port 1 at 1200, 2400 and 9600 baud, about 3 s each, before it finds a meter.
BENCH_DETECTION_SECONDS=60
# Model 2 and 3 screens show the energy on row 21 and the record count at column 56.
BENCH_RECORD_ROW=21
BENCH_RECORD_COLUMN=56

# bench_start NAME BAUD [COLS ROWS]: km475-meter (model 3) at BAUD as "meter_NAME" and km475 in
# window NAME (80x25 unless given) with the meter on port 1 and nothing on port 2.
bench_start() {
  local name=$1 baud=$2 cols=${3:-80} rows=${4:-25}
  e2e_start_meter "meter_$name" --model "$BENCH_MODEL" --baud "$baud"
  e2e_launch "$name" "$cols" "$rows" "$KM475" --com1 "$(e2e_device "meter_$name")" \
    --com2 "$E2E_DIR/no-such-device"
}

# bench_wait_menu NAME BAUD: waits until km475 shows the main screen with the meter it found.
bench_wait_menu() {
  local name=$1 baud=$2
  e2e_wait_for "$name" "$BENCH_REPORT_TITLE" "$BENCH_DETECTION_SECONDS"
  e2e_expect_text_at "$name" 7 40 " MODEL      :   $BENCH_MODEL"
  e2e_expect_text_at "$name" 9 40 " BAUD RATE  :   $baud"
}

# bench_log NAME: the log of the meter of NAME ("meter_NAME" or, for the reference poller, its own).
bench_log() { echo "$E2E_DIR/$1/heard.log"; }

# bench_passes LOG: how many run commands the meter has heard so far.
bench_passes() {
  awk -v line="\"$BENCH_RUN_COMMAND\"" 'substr($0, length($0) - length(line) + 1) == line { n++ }
    END { print n + 0 }' "$1" 2>/dev/null || echo 0
}

# bench_period LOG FIRST LAST: mean seconds between run commands number FIRST and LAST (1-based)
# of the meter's log, from the log's timestamps (local time with milliseconds).
bench_period() {
  awk -v line="\"$BENCH_RUN_COMMAND\"" -v first="$2" -v last="$3" '
    substr($0, length($0) - length(line) + 1) == line {
      n++
      split($2, hms, ":")
      t = hms[1] * 3600 + hms[2] * 60 + hms[3]
      if (n == first) t_first = t
      if (n == last) t_last = t
    }
    END {
      if (last <= first || n < last) exit 1
      if (t_last < t_first) t_last += 86400
      printf "%.4f\n", (t_last - t_first) / (last - first)
    }' "$1"
}

# bench_wait_passes LOG COUNT SECONDS: waits until the meter has heard COUNT run commands.
bench_wait_passes() {
  local deadline=$((SECONDS + $3))
  until (($(bench_passes "$1") >= $2)); do
    ((SECONDS < deadline)) || e2e_fail "$1: fewer than $2 run commands within $3 s"
    sleep "$E2E_POLL"
  done
}

# bench_record_count NAME: the record count km475 shows (0 before the first record).
bench_record_count() {
  local row count
  row=$(e2e_row "$1" "$BENCH_RECORD_ROW")
  count=${row:$BENCH_RECORD_COLUMN:5}
  count=${count// /}
  [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 0
}

# bench_stop NAME: Esc ends the run; once the shutdown has cleared the screen (no run status
# left) and the menu is back, E ends km475 with status 0. A key pressed earlier would only end
# one of the shutdown's waits.
bench_stop() {
  local name=$1 screen deadline=$((SECONDS + 15))
  e2e_keys "$name" Escape
  while :; do
    screen=$(e2e_screen "$name")
    if [[ $screen == *" EXIT"* && $screen != *"testing..."* && $screen != *"ok...."* ]]; then
      break
    fi
    ((SECONDS < deadline)) || e2e_fail "$name: the run did not end within 15 s of Esc"
    sleep "$E2E_POLL"
  done
  e2e_keys "$name" E
  e2e_expect_status "$name" 0 15
}
