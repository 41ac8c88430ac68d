#!/bin/bash
# The meter's device vanishes in the middle of a run (km475-meter killed, its pseudo-terminal
# gone): the run ends with the communication error and its shutdown, and the main screen comes
# back. Once a meter serves the same device path again, the next RUN measures with it.
source "$(dirname "$0")/lib.sh"

e2e_km475 app KM481 1 1200
e2e_wait_main_screen app
e2e_keys app R
e2e_wait_for app "$E2E_RUN_STATUS_OK" 10
e2e_stop_meter app_meter KILL
e2e_wait_for app "$E2E_COMMUNICATION_ERROR" 15
e2e_expect_row app 24 "     $E2E_COMMUNICATION_ERROR"
e2e_wait_gone app "$E2E_COMMUNICATION_ERROR" 5
e2e_wait_gone app "testing..." 5
e2e_wait_main_screen app 5
e2e_expect_run_highlighted app
e2e_stderr app | grep -qiF "error" && e2e_fail "km475 wrote to standard error: $(e2e_stderr app)"

# The same link, a new meter: the device comes back under the path km475 was given.
e2e_start_meter app_meter --model KM481 --baud 1200 --link "$(e2e_link app_meter)"
e2e_keys app R
e2e_wait_heard app_meter "$E2E_RUN_COMMAND_MODEL1" 10
e2e_wait_for app "$E2E_RUN_STATUS_OK" 10
e2e_keys app Escape
e2e_wait_run_ended app app_meter
e2e_keys app E
e2e_expect_status app 0
e2e_expect_terminal_restored app
e2e_pass
