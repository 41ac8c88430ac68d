#!/usr/bin/env bash
# The report benchmark: km475-report over a model 3 report of about 1 GB (bench/make_report: a
# record a second, about 13 million records across five months of dates), read from the page
# cache, one command after the other (each a single thread):
#   km475-report csv, beside bench/report_csv.awk (the same conversion) under mawk and gawk,
#   km475-report summary, and km475-report plot when the program has it.
# Each: wall and CPU seconds, MB/s of report read, peak memory (VmHWM: the largest of the
# command's process and its child processes, as bench/peak_run tells; for a command that starts
# a child, plot's drawing, both are printed apart); the program's commands run three times and
# their fastest run counts (the machine may be shared), the awk scripts once. Goals: csv 5 x
# mawk's speed and 1 GB/s, plot under 3 s, each under 16 MiB.
# Run through the launcher build/<preset>/bench/report_bench, which sets the paths below.
# REPORT_BYTES sets the report's size (default 1000000000).
set -euo pipefail
: "${KM475_REPORT:?}" "${MAKE_REPORT:?}" "${PEAK_RUN:?}" "${BENCH_WORK:?}"
here=$(cd "$(dirname "$0")" && pwd)
work=$BENCH_WORK/report
mkdir -p "$work"
bytes=${REPORT_BYTES:-1000000000}
report=$work/report.txt
if [[ ! -s $report || $(stat -L -c %s "$report") -lt $bytes ]]; then
  echo "report_bench: writing a report of $bytes bytes"
  "$MAKE_REPORT" "$report" "$bytes"
fi
size=$(stat -L -c %s "$report")

echo "report_bench: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "Linux $(uname -r | cut -d- -f1); every command runs on one thread"
echo "report: $size bytes, $(grep -c '^[0-9][0-9]:' "$report") records," \
  "$(grep -c 'DATE: ' "$report") dates"

# The awk script must give the program's CSV, or the comparison would be of different work.
head -c 20000000 "$report" | head -n -1 > "$work/part.txt"
"$KM475_REPORT" csv "$work/part.txt" > "$work/part-program.csv"
for awk in mawk gawk; do
  command -v "$awk" > /dev/null || continue
  "$awk" -f "$here/report_csv.awk" "$work/part.txt" > "$work/part-$awk.csv"
  cmp -s "$work/part-program.csv" "$work/part-$awk.csv" ||
    { echo "report_bench: $awk gives another CSV than km475-report" >&2; exit 1; }
done

cat "$report" > /dev/null  # into the page cache
printf '%-24s %8s %8s %9s %10s\n' command wall_s cpu_s MB/s peak_MiB
declare -A wall peak own child
# measure NAME RUNS COMMAND...: runs it RUNS times (standard output to /dev/null) and prints the
# fastest run's times and the largest peak memory of all (of the command's own process and of
# its largest child process kept apart too).
measure() {
  local name=$1 runs=$2
  shift 2
  local best_w="" best_c="" most_k=0 most_own=0 most_child=0 w c k own_k child_k
  for ((run = 0; run < runs; ++run)); do
    "$PEAK_RUN" "$work/result" "$@" > /dev/null ||
      { echo "report_bench: $name failed" >&2; exit 1; }
    read -r w c k _ own_k child_k < "$work/result"
    if [[ -z $best_w ]] || awk -v a="$w" -v b="$best_w" 'BEGIN { exit !(a < b) }'; then
      best_w=$w
      best_c=$c
    fi
    ((k > most_k)) && most_k=$k
    ((own_k > most_own)) && most_own=$own_k
    ((child_k > most_child)) && most_child=$child_k
  done
  wall[$name]=$best_w
  peak[$name]=$most_k
  own[$name]=$most_own
  child[$name]=$most_child
  awk -v n="$name" -v w="$best_w" -v c="$best_c" -v k="$most_k" -v b="$size" \
    'BEGIN { printf "%-24s %8.2f %8.2f %9.0f %10.1f\n", n, w, c, b / w / 1e6, k / 1024 }'
}
measure "km475-report csv" 3 "$KM475_REPORT" csv "$report"
for awk in mawk gawk; do
  command -v "$awk" > /dev/null && measure "$awk csv script" 1 "$awk" -f "$here/report_csv.awk" "$report"
done
measure "km475-report summary" 3 "$KM475_REPORT" summary "$report"
if [[ $("$KM475_REPORT" --help) == *$'\n  plot '* ]]; then
  measure "km475-report plot" 3 "$KM475_REPORT" plot -o "$work/report.png" "$report"
fi

csv=${wall["km475-report csv"]}
awk -v c="$csv" -v m="${wall["mawk csv script"]:-0}" -v b="$size" 'BEGIN {
  if (m > 0) printf "csv: %.1f x mawk (goal: at least 5 x)\n", m / c
  printf "csv: %.2f GB/s (goal: at least 1 GB/s)\n", b / c / 1e9 }'
[[ -n ${wall["km475-report plot"]:-} ]] &&
  echo "plot: ${wall["km475-report plot"]} s (goal: under 3 s)"
for name in "${!child[@]}"; do
  ((child[$name] > 0)) && awk -v n="$name" -v o="${own[$name]}" -v c="${child[$name]}" 'BEGIN {
    printf "%s peak by process: the command %.1f MiB, its child process %.1f MiB\n", n, o / 1024, c / 1024 }'
done
largest=0
for name in "${!peak[@]}"; do
  [[ $name == km475-report* ]] && ((peak[$name] > largest)) && largest=${peak[$name]}
done
awk -v k="$largest" 'BEGIN { printf "km475-report peak memory: at most %.1f MiB (goal: under 16 MiB)\n", k / 1024 }'
