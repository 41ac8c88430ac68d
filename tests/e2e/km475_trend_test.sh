#!/bin/bash
# The trend panel on a 120x40 terminal: under the 80x25 screen (rows 25-39) the hint before the
# first run; during a run the watt chart in braille with the latest figure the screen shows and
# the energy; after Esc the chart kept as the last run. Nothing of the panel stands beside the
# screen's 25 rows, and EXIT leaves the terminal's settings as they were.
source "$(dirname "$0")/lib.sh"
HINT="RUN draws the watt trend here."
TITLE="WATT (W), this run"
WATT_ROW=18  # model 1: the WATT figure at row 18, column 18, the WH total at row 19
WATT_COL=18
PANEL_ROW=25

e2e_km475 app KM481 1 9600
e2e_resize app 120 40
e2e_wait_main_screen app
e2e_wait_for app "$HINT" 5
e2e_expect_row app "$PANEL_ROW" "$HINT"

e2e_keys app R
e2e_wait_for app "$TITLE" 10
e2e_wait_for app "latest " 10
e2e_expect_row app "$PANEL_ROW" "$TITLE"

# The screen's WATT figure and the panel's latest, from one picture of the terminal (the panel
# and the screen change together at each reply; a picture taken in between is taken again).
deadline=$((SECONDS + 10))
while :; do
  screen=$(e2e_screen app)
  shown=$(sed -n "$((WATT_ROW + 1))p" <<<"$screen")
  shown=${shown:$WATT_COL:5}
  # 3 decimals below 10, 2 below 100, 1 below 1000, none above: the panel's figures.
  latest=$(awk -v w="$shown" 'BEGIN { a = w < 0 ? -w : w
    printf "%.*f\n", a < 10 ? 3 : a < 100 ? 2 : a < 1000 ? 1 : 0, w }')
  energy=$(sed -n "$((WATT_ROW + 2))p" <<<"$screen")
  energy=$(echo "${energy:$WATT_COL:11}" | tr -d ' ')
  if grep -qF -- "latest $latest W" <<<"$screen" && grep -qF -- "energy $energy Wh" <<<"$screen"; then
    break
  fi
  ((SECONDS < deadline)) ||
    e2e_fail "the panel does not show the screen's WATT $shown as \"latest $latest W\" with energy $energy"
  sleep "$E2E_POLL"
done
# The chart itself: braille cells (U+2800 to U+28FF) in the panel's rows.
sed -n "$((PANEL_ROW + 2)),40p" <<<"$screen" | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' ||
  e2e_fail "no braille cell in the panel:"$'\n'"$screen"
# Beside the screen's 25 rows nothing is drawn: the panel is under it.
awk 'NR <= 25 && length($0) > 80 { bad = 1 } END { exit bad }' <<<"$screen" ||
  e2e_fail "text beside the 80x25 screen"

e2e_keys app Escape
e2e_wait_run_ended app app_meter
e2e_wait_for app "WATT (W), last run, ended " 5
e2e_screen app | grep -qF "latest " || e2e_fail "the last run's chart is gone"
e2e_keys app E
e2e_expect_status app 0
e2e_expect_terminal_restored app
e2e_pass
