#!/bin/bash
# Runs with file saving on (FILE SAVE Yes, TOTLE RECORD 3, RUN) for a model without frequency
# (KM481) and one with it (KM487): the run ends by itself after its third record with the closing
# command, the main screen comes back on RUN, and the report file holds one header block and
# three record lines in the model's layout. A third run, without saving, ends with Esc.
source "$(dirname "$0")/lib.sh"

# window model port baud
CASES=(
  "m1 KM481 1 1200"
  "m3 KM487 2 2400"
)
for case in "${CASES[@]}"; do
  read -r window model port baud <<<"$case"
  e2e_km475 "$window" "$model" "$port" "$baud"
done
e2e_km475 esc KM483 1 9600

for case in "${CASES[@]}"; do
  read -r window model port baud <<<"$case"
  e2e_wait_main_screen "$window"
  e2e_expect_text_at "$window" 7 40 " MODEL      :   $model"
  e2e_file_save_on "$window"
  e2e_set_records "$window" 3
  e2e_set_file_name "$window" "$window.txt"
  e2e_keys "$window" R
done

for case in "${CASES[@]}"; do
  read -r window model port baud <<<"$case"
  e2e_wait_run_ended "$window" "${window}_meter"
  command=$E2E_RUN_COMMAND
  [[ $model == KM481 ]] && command=$E2E_RUN_COMMAND_MODEL1
  e2e_heard_has "${window}_meter" "$command" || e2e_fail "$model never heard $command"
  e2e_expect_report "$E2E_WORK/$window.txt" "${model:4:1}" 3
done

# Esc ends a run at once: the closing command, the main screen on RUN, no file without saving.
e2e_wait_main_screen esc
e2e_keys esc R
e2e_wait_for esc "$E2E_RUN_STATUS_OK" 10
e2e_keys esc Escape
e2e_wait_run_ended esc esc_meter
e2e_expect_text_at esc 9 0 " FILE SAVE     :   No"
[[ ! -e $E2E_WORK/NONAME ]] || e2e_fail "a run without saving made a report"

for window in m1 m3 esc; do
  e2e_keys "$window" E
  e2e_expect_status "$window" 0
  e2e_expect_terminal_restored "$window"
  e2e_expect_device_restored "$window"
done
e2e_pass
