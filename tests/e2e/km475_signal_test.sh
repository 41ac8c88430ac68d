#!/bin/bash
# SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1 and SIGALRM stop km475 in the menu and during a run. A run ends as
# after Esc: the meter hears the closing command, the report holds every record counted before
# the signal, complete; the terminal's and the device's settings are put back and the exit
# status is 128 + the signal. A window closed during a run (a real hang-up) ends it the same way.
source "$(dirname "$0")/lib.sh"
SIGNALS=(TERM:143 HUP:129 INT:130 QUIT:131 USR1:138 ALRM:142)

for signal in "${SIGNALS[@]}"; do
  e2e_km475 "menu${signal%%:*}" KM481 1 1200
done
for signal in "${SIGNALS[@]}"; do
  e2e_km475 "run${signal%%:*}" KM481 1 1200
done
e2e_km475 closed KM481 1 1200

# The runs: saving, far more records than they get to write.
for window in "${SIGNALS[@]/#/run}" closed; do
  window=${window%%:*}
  e2e_wait_main_screen "$window"
  e2e_file_save_on "$window"
  e2e_set_records "$window" 30000
  e2e_set_file_name "$window" "$window.txt"
  e2e_keys "$window" R
done

for signal in "${SIGNALS[@]}"; do
  name=${signal%%:*} status=${signal##*:}
  e2e_wait_main_screen "menu$name"
  e2e_signal "menu$name" "$name"
  e2e_expect_status "menu$name" "$status"
  e2e_expect_terminal_restored "menu$name"
  e2e_expect_device_restored "menu$name"
  (($(e2e_heard_count "menu${name}_meter" "$E2E_CLOSING_COMMAND") == 0)) ||
    e2e_fail "menu$name: the closing command was sent without a run"
done

for window in "${SIGNALS[@]/#/run}" closed; do
  window=${window%%:*}
  e2e_wait_records "$window" 2
  counted=$(e2e_record_count "$window")
  if [[ $window == closed ]]; then
    e2e_close closed
    e2e_expect_gone closed 10
  else
    signal=${window#run}
    e2e_signal "$window" "$signal"
    status=$(printf '%s\n' "${SIGNALS[@]}" | sed -n "s/^$signal://p")
    e2e_expect_status "$window" "$status" 10
    e2e_expect_terminal_restored "$window"
  fi
  e2e_wait_heard "${window}_meter" "$E2E_CLOSING_COMMAND" 5
  e2e_expect_device_restored "$window"
  e2e_expect_report "$E2E_WORK/$window.txt" 1 "at least $counted"
done
e2e_pass
