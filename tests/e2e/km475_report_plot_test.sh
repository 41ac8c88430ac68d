#!/bin/bash
# km475-report plot as a user runs it. First on the report of a real run (KM487, FILE SAVE Yes,
# TOTLE RECORD 3, the default FILE NAME NONAME): "km475-report plot NONAME" writes NONAME.png.
# Then on a generated model 3 report across midnight: PNG, SVG and PDF of the asked sizes, the
# report from standard input, and the refusals with their statuses and messages. A picture's
# size is read from the file: the PNG's IHDR chunk, the SVG's width and height in points, the
# PDF's MediaBox.
source "$(dirname "$0")/lib.sh"
e2e_require_program KM475_REPORT

# png_size FILE: "WxH" from the IHDR chunk of a PNG file; nothing when FILE is no PNG.
png_size() {
  [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || return 0
  [[ $(dd if="$1" bs=1 skip=12 count=4 2>/dev/null) == IHDR ]] || return 0
  local -a b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}
# svg_size FILE: "WxH" from the root element of an SVG file written in points.
svg_size() {
  grep -q '</svg>' "$1" || return 0
  sed -n 's/^<svg [^>]*width="\([0-9]*\)pt" height="\([0-9]*\)pt".*/\1x\2/p' "$1" | head -n 1
}
# pdf_size FILE: "WxH" from the MediaBox of a PDF file.
pdf_size() {
  [[ $(head -c 5 "$1") == %PDF- ]] && grep -aq '%%EOF' "$1" || return 0
  grep -ao '/MediaBox \[ *0 0 [0-9]* [0-9]* *\]' "$1" | head -n 1 | awk '{print $5 "x" $6}'
}

# expect_picture FILE KIND WxH: FILE is a KIND (png, svg, pdf) picture of that size.
expect_picture() {
  [[ -s $1 ]] || e2e_fail "no picture $1"
  local size
  size=$("${2}_size" "$1")
  [[ $size == "$3" ]] || e2e_fail "$1: a $2 of $3 expected, got \"$size\" ($(file -b "$1"))"
}

# plot EXPECTED_STATUS ARGS...: runs km475-report plot in $E2E_WORK; its standard output and
# error are in $E2E_DIR/plot.out and plot.err.
plot() {
  local expected=$1 status=0
  shift
  (cd "$E2E_WORK" && "$KM475_REPORT" plot "$@" >"$E2E_DIR/plot.out" 2>"$E2E_DIR/plot.err") ||
    status=$?
  ((status == expected)) ||
    e2e_fail "plot $* ended with $status, not $expected: $(cat "$E2E_DIR/plot.err")"
  if ((expected == 0)); then
    [[ ! -s $E2E_DIR/plot.out && ! -s $E2E_DIR/plot.err ]] ||
      e2e_fail "plot $* printed: $(cat "$E2E_DIR/plot.out" "$E2E_DIR/plot.err")"
  fi
}

# expect_error TEXT: the last plot's standard error holds TEXT.
expect_error() {
  grep -qF -- "$1" "$E2E_DIR/plot.err" || e2e_fail "expected \"$1\", got: $(cat "$E2E_DIR/plot.err")"
}

# ---- The report of a real run, with the default name.
e2e_km475 run KM487 1 9600
e2e_wait_main_screen run
e2e_file_save_on run
e2e_set_records run 3
e2e_keys run R
e2e_wait_run_ended run run_meter
e2e_keys run E
e2e_expect_status run 0
e2e_expect_report "$E2E_WORK/NONAME" 3 3
plot 0 NONAME
expect_picture "$E2E_WORK/NONAME.png" png 1200x600

# ---- A generated model 3 report: 23:58:00 to 00:02:00 across midnight, a record every 10 s.
RULE=$(printf -- '-%.0s' {1..80})
MODEL1_HEADINGS="HH:MM:SS     VOLTAGE      CURRENT      WATT         PF           WH"
MODEL3_HEADINGS="HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH"
header() { # DATE [HEADINGS]
  printf '\r\n%17sKM475 SERIAL POWER METER TESTING REPORT%8sDATE: %s\r\n' '' '' "$1"
  printf '%s\r\n TIME         TEST VALUE\r\n%s\r\n' "$(printf '=%.0s' {1..80})" "$RULE"
  printf '%s\r\n%s\r\n' "${2:-$MODEL3_HEADINGS}" "$RULE"
}
record() { # SECONDS_OF_DAY WATT WATTHOURS
  printf '%02d:%02d:%02d 110.00 2.3450 %s WT 0.950PF 300.0VA 100.0VR 60.00Hz %11.3f\r\n' \
    $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)) "$2" "$3"
}
{
  header 12/31/26
  for ((t = 86280; t < 86400; t += 10)); do record "$t" "$((250 + t % 7))" "$((t - 86280)).5"; done
  header 01/01/27
  for ((t = 0; t <= 120; t += 10)); do record "$t" "$((250 + t % 7))" "$((t + 120)).5"; done
} >"$E2E_WORK/midnight"
# The generated report reads back with every reading (it has the writer's layout).
"$KM475_REPORT" summary "$E2E_WORK/midnight" | grep -q '^freq_Hz: min 60.00 ' ||
  e2e_fail "the generated report does not read back: $("$KM475_REPORT" summary "$E2E_WORK/midnight")"

plot 0 -o midnight.svg --size 900x500 midnight
expect_picture "$E2E_WORK/midnight.svg" svg 900x500
plot 0 -o midnight.pdf --what V,A,W,PF,VA,VAR,HZ,WH midnight
expect_picture "$E2E_WORK/midnight.pdf" pdf 1200x1800
plot 0 -o Midnight.PNG --what hz --size 640x480 midnight
expect_picture "$E2E_WORK/Midnight.PNG" png 640x480
plot 0 -o stdin.png - <"$E2E_WORK/midnight"
expect_picture "$E2E_WORK/stdin.png" png 1200x600

# ---- Refusals: a bad command line is status 2, a report that cannot be drawn status 1.
plot 2 - <"$E2E_WORK/midnight"
expect_error "needs -o FILE"
plot 2 -o midnight.jpg midnight
expect_error ".png, .svg or .pdf"
plot 2 --what W,KW midnight
expect_error 'unknown quantity "KW"'
plot 2 --size 100x100 midnight
expect_error "WxH"
plot 1 nothing-here
expect_error "nothing-here: No such file or directory"
head -n 7 "$E2E_WORK/midnight" >"$E2E_WORK/empty"
plot 1 empty
expect_error "empty: no records to plot"
[[ ! -e $E2E_WORK/empty.png ]] || e2e_fail "a report without records left a picture"
{
  header 12/31/26 "$MODEL1_HEADINGS"
  printf '%s     %s       %s       %s     %s     %11s\r\n' 12:34:56 110.0V 2.345A '271.4 WT' 0.950PF 0.250
} >"$E2E_WORK/model1"
plot 0 --what V,A,W,PF,WH model1
expect_picture "$E2E_WORK/model1.png" png 1200x1200
plot 1 --what W,VA,HZ model1
expect_error "model1: a report of model 1 has no VA, HZ readings"
plot 1 -o again.png NONAME.png
expect_error "NONAME.png: not a km475 report"
[[ ! -e $E2E_WORK/again.png ]] || e2e_fail "a file that is no report left a picture"
e2e_pass
