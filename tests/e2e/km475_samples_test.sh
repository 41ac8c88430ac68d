#!/bin/bash
# km475 --samples FILE: a samples file that cannot be opened (a read-only file, a read-only
# directory, a missing directory) stops km475 before the screen starts with the system's reason
# and status 1, the file untouched. Two runs against a KM483 append one CSV row per accepted
# reply under one header, numbered by run; a samples file that fills up during a run (the file
# size limit) leaves the run going until Esc, keeps whole rows only, and shows "Samples write
# error" once the run ends.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475
e2e_require_program KM475_METER
SAMPLES_WRITE_ERROR="  Samples write error ........"
HEADER="time,elapsed_s,run,model,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload"
ROW='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[.][0-9]{3}[+-][0-9]{2}:[0-9]{2},[0-9]+[.][0-9]{3},[12],KM483(,[0-9.]+){8},$'

# Root ignores permission bits; without the capability to override them it meets them as the
# file's owner, as any user would.
NO_OVERRIDE=()
if (($(id -u) == 0)); then
  NO_OVERRIDE=(setpriv "--bounding-set=-dac_override,-dac_read_search")
fi
FULL_AFTER_ONE_KIB=(bash -c 'ulimit -f 1 && trap "" XFSZ && exec "$@"' limited)

mkdir "$E2E_WORK/rodir"
chmod 555 "$E2E_WORK/rodir"
printf 'kept\r\n' >"$E2E_WORK/ro.csv"
chmod 444 "$E2E_WORK/ro.csv"

# window samples-file reason
CASES=(
  "rofile ro.csv Permission_denied"
  "rodir rodir/s.csv Permission_denied"
  "missing nodir/s.csv No_such_file_or_directory"
)
for case in "${CASES[@]}"; do
  read -r window file reason <<<"$case"
  e2e_launch "$window" 80 25 "${NO_OVERRIDE[@]}" "$KM475" --com1 "$E2E_SILENT_DEVICE" \
    --com2 "$E2E_SILENT_DEVICE" --samples "$file"
done
for case in "${CASES[@]}"; do
  read -r window file reason <<<"$case"
  e2e_expect_status "$window" 1 10
  e2e_stderr "$window" | grep -qF "km475: $file: cannot open the samples file: ${reason//_/ }" ||
    e2e_fail "$window: the reason was not told"
  e2e_expect_terminal_restored "$window"
done
[[ $(cat "$E2E_WORK/ro.csv") == $'kept\r' ]] || e2e_fail "the read-only file was changed"
[[ ! -e $E2E_WORK/rodir/s.csv ]] || e2e_fail "a file was made in the read-only directory"

# e2e_km475_samples NAME FILE [COMMAND PREFIX...]: a KM483 meter NAME_meter at 2400 baud on port
# 1, and km475 in window NAME writing its samples to FILE.
e2e_km475_samples() {
  local name=$1 file=$2 link
  shift 2
  link=$(e2e_link "${name}_meter")
  e2e_start_meter "${name}_meter" --model KM483 --baud 2400 --link "$link"
  e2e_launch "$name" 80 25 "$@" "$KM475" --com1 "$link" --com2 "$E2E_SILENT_DEVICE" \
    --samples "$file"
}
e2e_km475_samples appended runs.csv
e2e_km475_samples fills full.csv "${FULL_AFTER_ONE_KIB[@]}"

for window in appended fills; do
  e2e_wait_main_screen "$window"
  e2e_keys "$window" R
done
# The second run of "appended" and the run of "fills" go on well past the first kilobyte.
for run in 1 2; do
  e2e_wait_heard_count appended_meter "?W" $((run * 8)) 30
  e2e_keys appended Escape
  e2e_wait_run_ended appended appended_meter "$run"
  ((run == 2)) || e2e_keys appended R
done
e2e_wait_heard_count fills_meter "?W" 20 30
e2e_wait_for fills "$E2E_RUN_STATUS_OK" 5
[[ -z $(e2e_row fills 24 | tr -d ' ') ]] || e2e_fail "fills: a message during the run"
e2e_keys fills Escape
e2e_wait_for fills "$SAMPLES_WRITE_ERROR" 10
e2e_expect_row fills 24 "     $SAMPLES_WRITE_ERROR"
e2e_wait_run_ended fills fills_meter
for window in appended fills; do
  e2e_keys "$window" E
  e2e_expect_status "$window" 0 10
done

# problems FILE: what is wrong with the samples FILE, nothing when it is sound: one header, then
# rows of the expected form, every line ended by CR LF.
problems() {
  [[ $(tail -c 2 "$1" | od -An -c | tr -d ' ') == '\r\n' ]] || echo "the last line has no CR LF"
  LC_ALL=C awk -v header="$HEADER" -v row="$ROW" '
    { if (!sub(/\r$/, "")) printf "line %d has no CR\n", NR }
    NR == 1 && $0 != header { printf "header: \"%s\"\n", $0 }
    NR > 1 && $0 !~ row { printf "line %d: \"%s\"\n", NR, $0 }
  ' "$1"
}
for file in runs.csv full.csv; do
  found=$(problems "$E2E_WORK/$file")
  [[ -z $found ]] || e2e_fail "$file: $found"
done
# Every query of a run but the one Esc cut short gave a row of that run.
for run in 1 2; do
  rows=$(grep -c ",$run,KM483," "$E2E_WORK/runs.csv" || true)
  ((rows >= 7)) || e2e_fail "run $run has $rows rows"
done
queries=$(e2e_heard_count appended_meter "?W")
rows=$(($(wc -l <"$E2E_WORK/runs.csv") - 1))
((rows == queries - 2)) || e2e_fail "$rows rows for $queries queries in two runs"
# The full file holds whole rows up to its limit, all of the run.
size=$(stat -c %s "$E2E_WORK/full.csv")
((size <= 1024 && size > 1024 - 200)) || e2e_fail "full.csv holds $size bytes"

e2e_pass
