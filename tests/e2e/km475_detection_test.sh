#!/bin/bash
# km475 finds each meter model at its port and speed (km475-meter on a pseudo-terminal, the
# other port silent) and shows model, port and baud rate on the main screen; E ends it with the
# terminal as before.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475
e2e_require_program KM475_METER
REPORT_TITLE="KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT"
# Up to five silent tries of about 3 s before the meter's combination is reached.
DETECTION_SECONDS=40

# window model port baud columns rows: each case runs in its own window at the same time, one in
# a terminal larger than the screen.
CASES=(
  "m1 KM481 1 1200 80 25"
  "m2 KM483 1 2400 100 30"
  "m3 KM487 2 9600 80 25"
)

for case in "${CASES[@]}"; do
  read -r window model port baud cols rows <<<"$case"
  e2e_start_meter "meter_$window" --model "$model" --baud "$baud"
  device=$(e2e_device "meter_$window")
  if ((port == 1)); then
    e2e_launch "$window" "$cols" "$rows" "$KM475" --com1 "$device" --com2 /nonexistent2
  else
    e2e_launch "$window" "$cols" "$rows" "$KM475" --com1 /nonexistent1 --com2 "$device"
  fi
done

for case in "${CASES[@]}"; do
  read -r window model port baud cols rows <<<"$case"
  e2e_wait_for "$window" "$REPORT_TITLE" "$DETECTION_SECONDS"
  e2e_expect_row "$window" 3 "$REPORT_TITLE"
  e2e_expect_text_at "$window" 7 40 " MODEL      :   $model"
  e2e_expect_text_at "$window" 8 40 " COM        :   $port"
  e2e_expect_text_at "$window" 9 40 " BAUD RATE  :   $baud"
  # Models with a frequency reading get the second query at a fixed voltage range.
  if [[ $model == KM481 ]]; then
    ! e2e_heard_has "meter_$window" '"R1;V1"' || e2e_fail "$model was sent the range query"
  else
    e2e_wait_heard "meter_$window" '"R1;V1"' 5
  fi
  e2e_wait_heard "meter_$window" '"R0"' 5
  # The screen stands in the top-left corner; nothing is written past it.
  e2e_expect_within_screen "$window"
  e2e_keys "$window" E
  e2e_expect_status "$window" 0 10
  e2e_expect_terminal_restored "$window"
done

e2e_pass
