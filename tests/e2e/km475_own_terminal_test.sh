#!/bin/bash
# km475's own terminal named as a serial device, as /dev/tty or as the tty it runs on, is refused
# before the screen starts: a message naming the device, status 2, the terminal as before.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475
REFUSED="is the terminal km475 runs on, not a serial device"

e2e_launch controlling 80 25 "$KM475" --com1 /dev/tty --com2 /nonexistent2
# The second port names the terminal the program runs on by its own path.
e2e_launch own 80 25 bash -c 'exec "$0" --com1 /nonexistent1 --com2 "$(tty)"' "$KM475"
for window in controlling own; do
  e2e_expect_status "$window" 2 10
  e2e_stderr "$window" | grep -qF "$REFUSED" || e2e_fail "$window: the terminal was not refused"
  e2e_expect_terminal_restored "$window"
done
e2e_stderr controlling | grep -qF "km475: /dev/tty: $REFUSED" ||
  e2e_fail "the message does not name /dev/tty"

e2e_pass
