# shellcheck shell=bash
# CPU readings of a running process from /proc, for the run benchmark (bench/pace.sh).

BENCH_CLOCK_TICKS=$(getconf CLK_TCK)

# cpu_ticks PID: user + system CPU time of the whole process (every thread) so far, in clock
# ticks (/proc/PID/stat fields 14 and 15).
cpu_ticks() {
  # The command name in parentheses may hold blanks: count the fields after it.
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# cpu_switches PID: "MAIN ALL THREADS": voluntary context switches of the main thread
# (/proc/PID/status), of all its threads together (/proc/PID/task/*/status), and the number of
# threads. Each voluntary switch is one wait that ended: a wake-up.
cpu_switches() {
  local main
  main=$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status")
  cat "/proc/$1"/task/*/status |
    awk -v main="$main" '/^voluntary_ctxt_switches:/ { all += $2; threads++ }
      END { print main, all, threads }'
}

# cpu_per_minute TICKS SECONDS: CPU seconds per minute for TICKS measured over SECONDS.
cpu_per_minute() {
  awk -v ticks="$1" -v hz="$BENCH_CLOCK_TICKS" -v span="$2" \
    'BEGIN { printf "%.3f\n", ticks / hz * 60 / span }'
}

# cpu_sample PID: "TICKS MAIN ALL THREADS SECONDS", one reading of everything above and the
# wall clock (seconds with microseconds).
cpu_sample() {
  echo "$(cpu_ticks "$1") $(cpu_switches "$1") $EPOCHREALTIME"
}
