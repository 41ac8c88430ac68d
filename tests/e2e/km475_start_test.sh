#!/bin/bash
# km475 on two silent lines: the banner, the main screen after the detection gives up, E ends
# it with the terminal as before; SIGTERM in the menu also ends it and restores the terminal.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475
SILENT=(--com1 /nonexistent1 --com2 /nonexistent2)
# The detection tries every port and baud rate on silent lines: about 18 s of real time.
DETECTION_SECONDS=40

BANNER="KM475 serial Com port and Baud rate auto_testing"
REPORT_TITLE="KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT"

e2e_launch app 80 25 "$KM475" "${SILENT[@]}"
e2e_wait_for app "$BANNER" 10
e2e_expect_row app 5 "      $BANNER"
e2e_expect_row app 6 "      please wait a minute"
e2e_wait_for app "communication error,please check circurt" "$DETECTION_SECONDS"
e2e_wait_for app "$REPORT_TITLE" 10
e2e_expect_row app 2 "ORVA ELECTRIC CO., LTD"
e2e_expect_row app 3 "$REPORT_TITLE"
e2e_expect_row app 4 "$(printf '=%.0s' {1..80})"
e2e_expect_text_at app 7 0 " RUN            "
e2e_expect_text_at app 8 0 " EXIT           "
e2e_expect_text_at app 7 40 " MODEL      :   KM481"
e2e_keys app E
e2e_expect_status app 0 10
e2e_expect_terminal_restored app

e2e_launch stopped 80 25 "$KM475" "${SILENT[@]}"
e2e_wait_for stopped "EXIT" "$DETECTION_SECONDS"
e2e_signal stopped TERM
e2e_wait_file "$E2E_DIR/stopped/status" 10 || e2e_fail "km475 did not end after SIGTERM"
[[ $(cat "$E2E_DIR/stopped/status") != 0 ]] || e2e_fail "a stopped km475 reported success"
e2e_expect_terminal_restored stopped

e2e_pass
