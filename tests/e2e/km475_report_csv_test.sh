#!/bin/bash
# km475-report csv and summary on the reports of real runs against km475-meter: a KM481 run
# (model 1) and a KM487 run (model 3), FILE SAVE Yes, TOTLE RECORD 3, dated today. The CSV has
# the model's header row, a row per record with today's ISO date-time, the simulated mains'
# readings as plain numbers and CR LF row ends; the summary agrees with it.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475_REPORT

# real_run NAME MODEL BAUD REPORT_MODEL: a saving run of three records; its report is left in
# $E2E_WORK/NAME.txt.
real_run() {
  e2e_km475 "$1" "$2" 1 "$3"
  e2e_wait_main_screen "$1"
  e2e_file_save_on "$1"
  e2e_set_records "$1" 3
  e2e_keys "$1" R
  e2e_wait_run_ended "$1" "${1}_meter"
  e2e_keys "$1" E
  e2e_expect_status "$1" 0
  e2e_expect_report "$E2E_WORK/NONAME" "$4" 3
  mv "$E2E_WORK/NONAME" "$E2E_WORK/$1.txt"
}

# expect_csv NAME HEADER ROW_PATTERN: the CSV of NAME.txt is HEADER and three rows matching
# ROW_PATTERN (an extended regular expression), each ended by CR LF.
expect_csv() {
  local csv=$E2E_DIR/$1.csv
  "$KM475_REPORT" csv "$E2E_WORK/$1.txt" >"$csv" 2>"$E2E_DIR/$1.err" ||
    e2e_fail "csv of $1 failed: $(cat "$E2E_DIR/$1.err")"
  [[ ! -s $E2E_DIR/$1.err ]] || e2e_fail "csv of $1 printed: $(cat "$E2E_DIR/$1.err")"
  [[ $(head -n 1 "$csv") == "$2"$'\r' ]] || e2e_fail "$1: header row $(head -n 1 "$csv" | cat -A)"
  (($(wc -l <"$csv") == 4)) || e2e_fail "$1: $(wc -l <"$csv") lines, expected 4: $(cat -A "$csv")"
  (($(grep -c $'\r$' "$csv") == 4)) || e2e_fail "$1: rows not ended by CR LF: $(cat -A "$csv")"
  (($(tail -n 3 "$csv" | grep -cE "^$3"$'\r$') == 3)) ||
    e2e_fail "$1: rows do not match $3: $(cat -A "$csv")"
}

# expect_summary NAME KEY VALUE_PATTERN...: the summary of NAME.txt has each KEY with a value
# matching its pattern.
expect_summary() {
  local name=$1 summary
  shift
  summary=$("$KM475_REPORT" summary "$E2E_WORK/$name.txt") || e2e_fail "summary of $name failed"
  while (($# >= 2)); do
    grep -qE "^$1: $2\$" <<<"$summary" || e2e_fail "$name: no \"$1: $2\" in:"$'\n'"$summary"
    shift 2
  done
}

today=$(date +%F)
number='-?[0-9]+(\.[0-9]+)?'
# Today's date, unless the run crossed midnight: the rows' dates are today's or tomorrow's.
day="($today|$(date -d tomorrow +%F))"

real_run model1 KM481 2400 1
expect_csv model1 "time,volt_V,curr_A,watt_W,pf,energy_Wh,overload" \
  "${day}T[0-2][0-9]:[0-5][0-9]:[0-5][0-9],1[01][0-9]\.[0-9],$number,$number,0\.9[0-9]+,[0-9]+\.[0-9]{3},"
expect_summary model1 family "model 1" records 3 spacing_s 1 gaps 0 damaged_lines 0 \
  volt_V "min $number mean $number max $number" energy_Wh "[0-9]+\.[0-9]{3}"

real_run model3 KM487 9600 3
expect_csv model3 "time,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload" \
  "${day}T[0-2][0-9]:[0-5][0-9]:[0-5][0-9](,$number){7},[0-9]+\.[0-9]{3},"
expect_summary model3 family "models 2 and 3" records 3 damaged_lines 0 \
  freq_Hz "min (59|60)\.[0-9]+ mean $number max (60|59)\.[0-9]+"

# The report from standard input gives the same CSV.
"$KM475_REPORT" csv - <"$E2E_WORK/model3.txt" | cmp -s - "$E2E_DIR/model3.csv" ||
  e2e_fail "csv from standard input differs"
e2e_pass
