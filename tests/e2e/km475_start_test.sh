#!/bin/bash
# km475 on two silent lines: the banner, the communication error once the detection gives up,
# the main screen; E ends it with status 0 and the terminal as before. A second km475, started at
# the same time, is ended by SIGTERM in the menu with status 143 and the terminal restored.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475
SILENT=(--com1 /nonexistent1 --com2 /nonexistent2)
# The detection tries every port and baud rate on silent lines: about 18 s of real time.
DETECTION_SECONDS=40
BANNER="KM475 serial Com port and Baud rate auto_testing"

e2e_launch app 80 25 "$KM475" "${SILENT[@]}"
e2e_launch stopped 80 25 "$KM475" "${SILENT[@]}"
e2e_wait_for app "$BANNER" 10
e2e_expect_row app 5 "      $BANNER"
e2e_expect_row app 6 "      please wait a minute"
e2e_wait_for app "$E2E_COMMUNICATION_ERROR" "$DETECTION_SECONDS"
e2e_wait_main_screen app 10
e2e_expect_row app 2 "ORVA ELECTRIC CO., LTD"
e2e_expect_row app 3 "$E2E_REPORT_TITLE"
e2e_expect_row app 4 "$(printf '=%.0s' {1..80})"
e2e_expect_text_at app 7 0 " RUN            "
e2e_expect_text_at app 8 0 " EXIT           "
e2e_expect_text_at app 7 40 " MODEL      :   KM481"
# A failed detection leaves the last combination tried: port 2 at 9600 baud.
e2e_expect_text_at app 8 40 " COM        :   2"
e2e_expect_text_at app 9 40 " BAUD RATE  :   9600"
e2e_expect_run_highlighted app
# Each missing device was named on standard error before the screen started.
for device in /nonexistent1 /nonexistent2; do
  e2e_stderr app | grep -qF "$device" || e2e_fail "the missing $device was not reported"
done
e2e_keys app E
e2e_expect_status app 0 10
e2e_expect_terminal_restored app

e2e_wait_main_screen stopped 10
e2e_signal stopped TERM
e2e_expect_status stopped 143 10
e2e_expect_terminal_restored stopped

e2e_pass
