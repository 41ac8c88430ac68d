# shellcheck shell=bash
# Memory readings of km475 during a run with file saving, for the run benchmark (bench/pace.sh).
# Uses the helpers of bench/pace_lib.sh.

# memory_status PID: "VMRSS VMHWM" in KiB (/proc/PID/status: resident now, and its peak).
memory_status() {
  awk '/^VmRSS:/ { rss = $2 } /^VmHWM:/ { hwm = $2 } END { print rss, hwm }' "/proc/$1/status"
}

# memory_set_up_saving NAME RECORDS: from the main menu, FILE SAVE "Yes" (its editor: Down, then
# Enter) and TOTLE RECORD RECORDS (five digits fill the field, which opens again; Enter accepts).
memory_set_up_saving() {
  local name=$1 records
  printf -v records '%05d' "$2"
  e2e_keys "$name" F Down Enter
  e2e_wait_for "$name" " FILE SAVE     :   Yes" 5
  e2e_keys "$name" Down Down Down Enter
  e2e_type "$name" "$records"
  e2e_keys "$name" Enter
  e2e_wait_for "$name" " TOTLE RECORD  :   $(printf '%5d' "$2")" 5
}

# memory_wait_record NAME COUNT SECONDS: waits until km475 shows at least COUNT records.
memory_wait_record() {
  local deadline=$((SECONDS + $3))
  until (($(bench_record_count "$1") >= $2)); do
    ((SECONDS < deadline)) || e2e_fail "$1: record $2 not reached within $3 s"
    sleep 0.2
  done
}
