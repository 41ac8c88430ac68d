#!/bin/bash
# What the system and the shell do to a running km475: Ctrl-Z in an interactive shell leaves the
# screen and the shell's terminal as they were, bg lets it run on without the terminal, and fg
# brings the screen back; the stopped job
# killed from the shell ends with its device put back and the shell's terminal untouched; a stop from
# outside, after which the terminal was reset, ends in a working screen at SIGCONT; a report on a
# FIFO whose reader goes away ends the run with "Disk write error" and its shutdown (SIGPIPE is
# ignored), and the program still ends cleanly.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475

# Ctrl-Z and fg in an interactive shell, with a job-control prompt.
e2e_start_meter shell_meter --model KM481 --baud 1200 --link "$(e2e_link shell_meter)"
# The shell's prompt and km475's messages go to the terminal, not to the launcher's record.
e2e_launch shell 80 25 bash -c \
  'exec 2>/dev/tty && HISTFILE=/dev/null PS1="prompt\$ " exec bash --norc --noprofile -i'
e2e_wait_for shell 'prompt$' 10
e2e_type shell "$KM475 --com1 $(e2e_link shell_meter) --com2 /nonexistent 2>$E2E_DIR/shell.err"
e2e_keys shell Enter
e2e_wait_main_screen shell
e2e_keys shell C-z
e2e_wait_for shell "Stopped" 10
e2e_wait_gone shell "$E2E_REPORT_TITLE" 5
# In the background (bg) it runs on but leaves the terminal to the shell, without stopping on it.
e2e_type shell "bg"
e2e_keys shell Enter
e2e_wait_for shell "[1]+ $KM475" 5
sleep 1
e2e_screen shell | grep -qF "$E2E_REPORT_TITLE" && e2e_fail "the background job drew its screen"
e2e_type shell "jobs"
e2e_keys shell Enter
e2e_wait_for shell "Running" 5
e2e_type shell "fg"
e2e_keys shell Enter
e2e_wait_main_screen shell 10
e2e_expect_run_highlighted shell
e2e_keys shell E
e2e_wait_gone shell "$E2E_REPORT_TITLE" 10
e2e_type shell 'echo "status=$?"'
e2e_keys shell Enter
e2e_wait_for shell "status=0" 10
# The stopped job killed from the shell (SIGTERM, then SIGCONT): km475 ends in the background
# without taking the terminal again, puts the device back and ends with 143.
e2e_type shell "clear; stty -g >$E2E_DIR/shell.stty.before"
e2e_keys shell Enter
stty -F "$(e2e_link shell_meter)" $E2E_DEVICE_SETTINGS
device_before=$(stty -g -F "$(e2e_link shell_meter)")
e2e_type shell "$KM475 --com1 $(e2e_link shell_meter) --com2 /nonexistent 2>>$E2E_DIR/shell.err"
e2e_keys shell Enter
e2e_wait_main_screen shell
e2e_keys shell C-z
e2e_wait_for shell "Stopped" 10
e2e_type shell 'kill %1'
e2e_keys shell Enter
# The shell tells a job's end at its next prompt.
deadline=$((SECONDS + 10))
until e2e_screen shell | grep -qF "Exit 143"; do
  ((SECONDS < deadline)) || e2e_fail "the killed job did not end with status 143"
  sleep 0.5
  e2e_keys shell Enter
done
e2e_type shell "stty -g >$E2E_DIR/shell.stty.after"
e2e_keys shell Enter
e2e_wait_file "$E2E_DIR/shell.stty.after" 5 || e2e_fail "the shell's terminal settings were not read"
cmp -s "$E2E_DIR/shell.stty.before" "$E2E_DIR/shell.stty.after" ||
  e2e_fail "the shell's terminal changed: $(cat "$E2E_DIR"/shell.stty.*)"
[[ $(stty -g -F "$(e2e_link shell_meter)") == "$device_before" ]] ||
  e2e_fail "the killed job left the device changed"

# SIGSTOP from outside; meanwhile the terminal is put back to cooked mode, as a shell does.
e2e_km475 stopped KM481 1 1200
e2e_wait_main_screen stopped
e2e_signal stopped STOP
stty -F "$(e2e_tmux display -p -t "$(e2e_target stopped)" '#{pane_tty}')" sane
e2e_signal stopped CONT
e2e_keys stopped E
e2e_expect_status stopped 0 10
e2e_expect_terminal_restored stopped
e2e_expect_device_restored stopped

# The report is a FIFO; its reader (which holds both ends, so that opening never waits) goes away.
e2e_km475 piped KM481 1 1200
mkfifo "$E2E_WORK/pipe.txt"
bash -c 'exec 3<>"$0" && exec cat <&3 >/dev/null' "$E2E_WORK/pipe.txt" &
reader=$!
disown "$reader"
e2e_wait_main_screen piped
e2e_file_save_on piped
e2e_set_file_name piped pipe.txt
e2e_set_records piped 30000
e2e_keys piped R
e2e_wait_records piped 2
kill "$reader"
e2e_wait_for piped "$E2E_DISK_WRITE_ERROR" 20
e2e_wait_run_ended piped piped_meter
e2e_keys piped E
e2e_expect_status piped 0 10
e2e_expect_terminal_restored piped
e2e_expect_device_restored piped

e2e_pass
