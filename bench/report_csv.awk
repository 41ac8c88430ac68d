# The conversion of `km475-report csv` written in awk, for the report benchmark: the same CSV
# for a report of models 2 and 3 (the benchmark's), run by mawk and gawk beside the program.
#   mawk -f bench/report_csv.awk REPORT > REPORT.csv
BEGIN {
  ORS = "\r\n"
  units["volt_V"] = ""; units["curr_A"] = ""; units["watt_W"] = "WT"; units["pf"] = "PF"
  units["va_VA"] = "VA"; units["var_VAR"] = "VR"; units["freq_Hz"] = "Hz"
  split("volt_V curr_A watt_W pf va_VA var_VAR freq_Hz", names, " ")
}

{ sub(/\r$/, "") }

# A number moved three places right: "12.35" -> "12350", "1.2345" -> "1234.5".
function kilo(n,   sign, whole, fraction, point) {
  sign = ""
  if (substr(n, 1, 1) == "-") { sign = "-"; n = substr(n, 2) }
  point = index(n, ".")
  if (point) { whole = substr(n, 1, point - 1); fraction = substr(n, point + 1) }
  else { whole = n; fraction = "" }
  while (length(fraction) < 3) fraction = fraction "0"
  whole = whole substr(fraction, 1, 3)
  fraction = substr(fraction, 4)
  sub(/^0+/, "", whole)
  if (whole == "") whole = "0"
  return sign whole (fraction != "" ? "." fraction : "")
}

# The reading text as a plain decimal; sets over when it holds no number.
function value(t,   n, rest) {
  gsub(/[ +]/, "", t)
  over = 0
  if (t == "") return ""
  if (!match(t, /^-?[0-9]*\.?[0-9]*/) || t !~ /^-?\.?[0-9]/) { over = 1; return "" }
  n = substr(t, 1, RLENGTH)
  rest = substr(t, RLENGTH + 1)
  sub(/\.$/, "", n)
  if (substr(n, 1, 1) == ".") n = "0" n
  if (substr(n, 1, 2) == "-.") n = "-0" substr(n, 2)
  if (rest ~ /^[Kk]/) return kilo(n)
  return n
}

/^ +KM475 SERIAL POWER METER TESTING REPORT +DATE: [0-9][0-9]\/[0-9][0-9]\/[0-9][0-9]$/ {
  d = substr($0, length($0) - 7)
  yy = substr(d, 7, 2) + 0
  date = sprintf("%04d-%s-%sT", yy < 80 ? 2000 + yy : 1900 + yy, substr(d, 1, 2), substr(d, 4, 2))
  next
}

/^HH:MM:SS VOLT/ {
  if (!headed) print "time,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload"
  headed = 1
  next
}

/^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] / {
  count = split(substr($0, 10, length($0) - 21), token, " ")
  row = date substr($0, 1, 8)
  overloaded = ""
  t = 1
  for (i = 1; i <= 7; ++i) {
    text = token[t++]
    unit = units[names[i]]
    if (unit != "" && text != "")
      while (substr(text, length(text) - 1) != unit && t <= count) text = text " " token[t++]
    row = row "," value(text)
    if (over) overloaded = overloaded (overloaded == "" ? "" : " ") names[i]
  }
  energy = value(substr($0, length($0) - 10))
  if (over) overloaded = overloaded (overloaded == "" ? "" : " ") "energy_Wh"
  print row "," energy "," overloaded
}
