#!/bin/bash
# A device in use is never shared. A second km475 given the device a first km475 holds, and a
# third given a device another program holds with flock, each say on standard error that the
# device is busy, never send it a byte, and find their meter on port 2 instead; the first km475
# still measures on its device.
source "$(dirname "$0")/lib.sh"
BUSY=": busy (another program is using it)"

e2e_km475 first KM481 1 1200
e2e_wait_main_screen first
held=$(e2e_link first_meter)
heard_before=$(e2e_heard first_meter | wc -l)

# Any program holding the lock: a process that keeps the device open with flock taken.
locked=$(e2e_link locked_meter)
e2e_start_meter locked_meter --model KM481 --baud 1200 --link "$locked"
mkdir -p "$E2E_DIR/holder"
bash -c 'exec 9<"$0" && flock 9 && exec sleep 120' "$locked" </dev/null >/dev/null 2>&1 &
echo $! >"$E2E_DIR/holder/pid"
disown $!
deadline=$((SECONDS + 5))
while flock -n "$locked" true; do
  ((SECONDS < deadline)) || e2e_fail "the lock on $locked was not taken"
  sleep "$E2E_POLL"
done

e2e_start_meter second_meter --model KM483 --baud 1200 --link "$(e2e_link second_meter)"
e2e_launch second 80 25 "$KM475" --com1 "$held" --com2 "$(e2e_link second_meter)"
e2e_start_meter third_meter --model KM481 --baud 1200 --link "$(e2e_link third_meter)"
e2e_launch third 80 25 "$KM475" --com1 "$locked" --com2 "$(e2e_link third_meter)"

for window in second third; do
  e2e_wait_main_screen "$window"
  e2e_expect_text_at "$window" 8 40 " COM        :   2"
  e2e_expect_text_at "$window" 9 40 " BAUD RATE  :   1200"
done
e2e_expect_text_at second 7 40 " MODEL      :   KM483"
e2e_stderr second | grep -qxF "km475: $held$BUSY" ||
  e2e_fail "second: the held device was not reported busy: $(e2e_stderr second)"
e2e_stderr third | grep -qxF "km475: $locked$BUSY" ||
  e2e_fail "third: the locked device was not reported busy: $(e2e_stderr third)"
(($(e2e_heard first_meter | wc -l) == heard_before)) ||
  e2e_fail "the held device heard the second km475: $(e2e_heard first_meter)"
[[ -z $(e2e_heard locked_meter) ]] ||
  e2e_fail "the locked device heard the third km475: $(e2e_heard locked_meter)"

# The holder's device still works for the holder.
e2e_keys first R
e2e_wait_for first "$E2E_RUN_STATUS_OK" 10
e2e_keys first Escape
e2e_wait_run_ended first first_meter

for window in first second third; do
  e2e_keys "$window" E
  e2e_expect_status "$window" 0
  e2e_expect_terminal_restored "$window"
done
e2e_pass
