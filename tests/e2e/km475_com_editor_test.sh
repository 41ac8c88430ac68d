#!/bin/bash
# The COM editor's range message is Big5 text: on a UTF-8 terminal (here 100x30, larger than the
# screen) the status line shows it as its Chinese characters, in black on white. A key returns to
# the field, a port in range is taken, and EXIT leaves the terminal's settings as they were.
source "$(dirname "$0")/lib.sh"
OUT_OF_RANGE="      << 輸入資料超出範圍 >>  請按任何鍵返回...."

e2e_km475 app KM481 1 1200
e2e_resize app 100 30
e2e_wait_main_screen app
e2e_keys app C
e2e_wait_for app " COM        :   1" 5
e2e_keys app 9 Enter
e2e_wait_for app "輸入資料超出範圍" 5
e2e_expect_row app 23 "$OUT_OF_RANGE"
e2e_screen_colours app | sed -n 24p | grep -qF $'\e[30m\e[47m      << 輸入' ||
  e2e_fail "the status line is not black on white: $(e2e_screen_colours app | sed -n 24p)"
# Nothing of the 80x25 screen is written past its corner of the larger terminal.
e2e_expect_within_screen app

# Any key returns to the field; after a rejection that followed Enter a digit needs two Enters.
e2e_keys app x
e2e_wait_gone app "輸入資料超出範圍" 5
e2e_keys app 2 Enter Enter
e2e_wait_for app " COM        :   2" 5
e2e_expect_row app 23 ""
e2e_highlighted app 8 40 " COM        :" || e2e_fail "the menu is not back on COM"

e2e_keys app E
e2e_expect_status app 0
e2e_expect_terminal_restored app
e2e_pass
