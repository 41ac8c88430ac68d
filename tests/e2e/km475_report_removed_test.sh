#!/bin/bash
# The report's directory removed during a saving run: the record after it is a "Disk write
# error" and the run's shutdown follows (the closing command, the main screen back on RUN),
# instead of the run writing on into a file nobody can find again.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475

mkdir "$E2E_WORK/gone"
e2e_km475 removed KM481 1 9600
e2e_wait_main_screen removed
e2e_file_save_on removed
e2e_set_records removed 30000
e2e_set_file_name removed gone/r.txt
e2e_keys removed R
e2e_wait_records removed 2
rm -r "$E2E_WORK/gone"
e2e_wait_for removed "$E2E_DISK_WRITE_ERROR" 10
e2e_expect_row removed 24 "     $E2E_DISK_WRITE_ERROR"
e2e_wait_run_ended removed removed_meter

e2e_keys removed E
e2e_expect_status removed 0
e2e_expect_terminal_restored removed
e2e_expect_device_restored removed
e2e_pass
