#!/bin/bash
# The report file fails: a name in a missing directory, a name that is a directory, a read-only
# file, a read-only directory and a device that is always full (/dev/full) stop the run before
# anything is sent to the meter, with the message of the failure ("File open error", or "Disk
# write error" when the header cannot be written), and the main screen comes back on RUN. A disk
# that fills up during the run (the file size limit) ends the run with "Disk write error" and its
# shutdown, and every record written before stays in the report, complete; the serial trace,
# stopped by the same limit, is named once on standard error at the end.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475

# Root ignores permission bits; without the capability to override them it meets them as the
# file's owner, as any user would.
NO_OVERRIDE=()
if (($(id -u) == 0)); then
  NO_OVERRIDE=(setpriv "--bounding-set=-dac_override,-dac_read_search")
fi
# km475 itself ignores SIGXFSZ: the write past the limit fails with EFBIG.
FULL_AFTER_ONE_KIB=(bash -c 'ulimit -f 1 && exec "$@"' limited)

mkdir "$E2E_WORK/adir" "$E2E_WORK/rodir"
chmod 555 "$E2E_WORK/rodir"
printf 'keep\r\n' >"$E2E_WORK/ro.txt"
chmod 444 "$E2E_WORK/ro.txt"
ln -s /dev/full "$E2E_WORK/full"

# window file-name message (the variable holding it)
CASES=(
  "missing nodir/r.txt E2E_FILE_OPEN_ERROR"
  "isdir adir E2E_FILE_OPEN_ERROR"
  "rofile ro.txt E2E_FILE_OPEN_ERROR"
  "rodir rodir/r.txt E2E_FILE_OPEN_ERROR"
  "devfull full E2E_DISK_WRITE_ERROR"
)
for case in "${CASES[@]}"; do
  read -r window file message <<<"$case"
  prefix=()
  [[ $window == ro* ]] && prefix=("${NO_OVERRIDE[@]}")
  e2e_km475 "$window" KM481 1 1200 "${prefix[@]}"
done
e2e_km475 fills KM481 1 1200 "${FULL_AFTER_ONE_KIB[@]}"

for case in "${CASES[@]}" "fills big.txt"; do
  read -r window file message <<<"$case"
  e2e_wait_main_screen "$window"
  e2e_file_save_on "$window"
  e2e_set_file_name "$window" "$file"
  [[ $window == fills ]] && e2e_set_records "$window" 30000
  e2e_keys "$window" R
done

for case in "${CASES[@]}"; do
  read -r window file message <<<"$case"
  message=${!message}
  e2e_wait_for "$window" "$message" 10
  e2e_expect_row "$window" 24 "     $message"
  e2e_keys "$window" Space
  e2e_wait_gone "$window" "$message" 5
  e2e_wait_main_screen "$window" 5
  e2e_expect_run_highlighted "$window"
  if e2e_heard_has "${window}_meter" '?W' || e2e_heard_has "${window}_meter" LOC; then
    e2e_fail "$window: the meter was sent a run: $(e2e_heard "${window}_meter")"
  fi
done
[[ $(cat "$E2E_WORK/ro.txt") == $'keep\r' ]] || e2e_fail "the read-only file changed"
[[ -z $(ls -A "$E2E_WORK/rodir") ]] || e2e_fail "a file was made in the read-only directory"
[[ ! -e $E2E_WORK/nodir ]] || e2e_fail "the missing directory was made"

# 1024 bytes hold the 423 bytes of the header and seven 78-byte records; the eighth fails.
e2e_wait_for fills "$E2E_DISK_WRITE_ERROR" 20
e2e_wait_run_ended fills fills_meter
e2e_expect_report "$E2E_WORK/big.txt" 1 7

for case in "${CASES[@]}" "fills"; do
  read -r window file message <<<"$case"
  e2e_keys "$window" E
  e2e_expect_status "$window" 0
  e2e_expect_terminal_restored "$window"
done
(($(e2e_stderr fills | grep -cF "$E2E_DIR/fills/trace: tracing stopped: File too large") == 1)) ||
  e2e_fail "the stopped trace was not told once: $(e2e_stderr fills)"

e2e_pass
