#!/bin/bash
# The curses terminal in tmux: layout, Big5, colours, keys, a too-small terminal, and the
# terminal put back after E, SIGTERM and SIGINT, and a closed window ending the program.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475_PROBE
PROBE=$KM475_PROBE
TITLE="km475 terminal probe"

e2e_launch probe 80 25 "$PROBE"
e2e_wait_for probe "$TITLE"

# A write is cut at column 79; the Big5 text shows as its Chinese characters.
e2e_expect_row probe 0 "$(printf '%-70s%s' "$TITLE" 0123456789)"
e2e_expect_row probe 23 " << 輸入資料超出範圍 >>  請按任何鍵返回...."
e2e_expect_row probe 24 "  Disk write error ........"
e2e_expect_text_at probe 5 6 "HIGHLIGHT"

# The message line is red on white, the highlight black on white.
e2e_screen_colours probe | sed -n 25p | grep -qF $'\e[31m\e[47m' ||
  e2e_fail "message line not red on white: $(e2e_screen_colours probe | sed -n 25p | od -c)"
e2e_screen_colours probe | sed -n 6p | grep -qF $'\e[30m\e[47m' ||
  e2e_fail "highlight not black on white"

# Each key the program compares arrives as its code; NUL (Ctrl-Space, Ctrl-@) as code 0.
while read -r key code; do
  e2e_keys probe "$key"
  e2e_wait_for probe "LAST KEY: $code" 5
  e2e_keys probe x
  e2e_wait_for probe "LAST KEY: 120" 5
done <<'KEYS'
Up 5
Down 24
Left 19
Right 4
Home 1
End 6
PPage 18
NPage 3
IC 22
DC 7
BSpace 8
Tab 9
BTab 271
Enter 13
Escape 27
C-w 23
C-End 23
C-Home 29
F1 28
C-Space 0
C-@ 0
KEYS

ticks() { e2e_screen probe | sed -n 's/^TICKS: \([0-9]*\).*/\1/p'; }

# Too small: the notice alone, while reads keep their time-outs; larger: the screen again in the
# top-left corner and nothing beyond it.
before=$(ticks)
e2e_resize probe 70 20
e2e_wait_for probe "km475 needs an 80x25 terminal" 5
e2e_wait_gone probe "$TITLE" 5
sleep 1
e2e_resize probe 100 30
e2e_wait_for probe "$TITLE" 5
after=$(ticks)
((after >= before + 5)) || e2e_fail "reads stopped while the terminal was small ($before -> $after)"
e2e_expect_row probe 23 " << 輸入資料超出範圍 >>  請按任何鍵返回...."
e2e_expect_within_screen probe

e2e_keys probe E
e2e_expect_status probe 0
e2e_expect_terminal_restored probe

# Stop signals end the program with 128 + the signal and restore the terminal.
for signal in TERM:143 INT:130 HUP:129 QUIT:131; do
  name=${signal%%:*}
  e2e_launch "sig$name" 80 25 "$PROBE"
  e2e_wait_for "sig$name" "$TITLE"
  e2e_signal "sig$name" "$name"
  e2e_expect_status "sig$name" "${signal##*:}"
  e2e_expect_terminal_restored "sig$name"
done

# Ctrl-C is SIGINT from the terminal itself.
e2e_launch ctrlc 80 25 "$PROBE"
e2e_wait_for ctrlc "$TITLE"
e2e_keys ctrlc C-c
e2e_expect_status ctrlc 130
e2e_expect_terminal_restored ctrlc

# Ctrl-\ is SIGQUIT: it too ends the program cleanly instead of leaving the terminal raw.
e2e_launch ctrlq 80 25 "$PROBE"
e2e_wait_for ctrlq "$TITLE"
e2e_keys ctrlq 'C-\'
e2e_expect_status ctrlq 131
e2e_expect_terminal_restored ctrlq

# Started too small it shows the notice, and the screen once the terminal fits.
e2e_launch small 60 20 "$PROBE"
e2e_wait_for small "km475 needs an 80x25 terminal"
e2e_resize small 80 25
e2e_wait_for small "$TITLE" 5
e2e_wait_gone small "km475 needs an 80x25 terminal" 5
e2e_keys small E
e2e_expect_status small 0
e2e_expect_terminal_restored small

# Closing the window hangs the terminal up: the program ends at once.
e2e_launch closed 80 25 "$PROBE"
e2e_wait_for closed "$TITLE"
e2e_close closed
e2e_expect_gone closed 5

e2e_pass
