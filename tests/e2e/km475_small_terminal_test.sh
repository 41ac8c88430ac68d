#!/bin/bash
# A terminal smaller than 80x25: km475 started in one says so and searches for the meter
# meanwhile, and draws the main screen once the terminal fits. Made smaller during a run, it shows
# the notice while the run goes on writing records, and the screen again when it fits.
source "$(dirname "$0")/lib.sh"
NOTICE="km475 needs an 80x25 terminal"

e2e_start_meter meter --model KM481 --baud 1200 --link "$(e2e_link meter)"
e2e_launch app 70 20 "$KM475" --com1 "$(e2e_link meter)" --com2 "$E2E_SILENT_DEVICE"
e2e_wait_for app "$NOTICE" 5
e2e_wait_heard meter '"R0"' 10
e2e_expect_row app 0 "$NOTICE"
e2e_screen app | grep -qF "$E2E_REPORT_TITLE" && e2e_fail "the screen was drawn in a small terminal"
e2e_resize app 80 25
e2e_wait_main_screen app 5
e2e_wait_gone app "$NOTICE" 5
e2e_expect_text_at app 7 40 " MODEL      :   KM481"

e2e_file_save_on app
e2e_set_records app 30000
e2e_keys app R
e2e_wait_records app 1
e2e_resize app 60 30
e2e_wait_for app "$NOTICE" 5
before=$(e2e_report_records "$E2E_WORK/NONAME")
sleep 3
after=$(e2e_report_records "$E2E_WORK/NONAME")
((after >= before + 2)) || e2e_fail "the run stopped while the terminal was small ($before -> $after records)"
e2e_screen app | grep -qF "RECORD COUNT" && e2e_fail "the screen was drawn in a small terminal"
e2e_resize app 100 30
e2e_wait_gone app "$NOTICE" 5
e2e_wait_records app "$((after + 1))" 5
e2e_expect_within_screen app

e2e_keys app Escape
e2e_wait_run_ended app meter
e2e_expect_report "$E2E_WORK/NONAME" 1 "at least $((after + 1))"
e2e_keys app E
e2e_expect_status app 0
e2e_expect_terminal_restored app
e2e_pass
