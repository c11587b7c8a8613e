#!/usr/bin/env python3
"""Writes the download-file fixtures of this folder: made-up stations in the layout the vendor
software exports (two header lines, a row of dashes, one record per line, every value
right-aligned under its column's words). Run it from this folder after changing it."""

# (line 1 word, line 2 word, width) of every column a station may have, in export order.
BASE = [("", "Date", 8), ("", "Time", 7), ("Temp", "Out", 7), ("Hi", "Temp", 7),
        ("Low", "Temp", 7), ("Out", "Hum", 6), ("Dew", "Pt.", 7), ("Wind", "Speed", 6),
        ("Wind", "Dir", 6), ("Wind", "Run", 7), ("Hi", "Speed", 6), ("Hi", "Dir", 6),
        ("Wind", "Chill", 7), ("Heat", "Index", 7), ("THW", "Index", 7)]
THSW = [("THSW", "Index", 7)]
BAR_RAIN = [("", "Bar", 8), ("", "Rain", 6), ("Rain", "Rate", 6)]
SOLAR_UV = [("Solar", "Rad.", 6), ("Solar", "Energy", 8), ("Hi Solar", "Rad.", 9),
            ("UV", "Index", 6), ("UV", "Dose", 6), ("Hi", "UV", 6)]
DEGREE_DAYS = [("Heat", "D-D", 8), ("Cool", "D-D", 8)]
INSIDE = [("In", "Temp", 7), ("In", "Hum", 6), ("In", "Dew", 7), ("In", "Heat", 7),
          ("In", "EMC", 7), ("In Air", "Density", 8)]
EXTRA = [("Temp", "2nd", 6), ("Temp", "3rd", 6), ("Hum", "2nd", 6), ("Hum", "3rd", 6)]
ET = [("", "ET", 7)]
TAIL = [("Wind", "Samp", 6), ("Wind", "Tx", 5), ("ISS", "Recept", 8), ("Arc.", "Int.", 6)]


def header(columns):
    top = "".join(t.rjust(w) for t, _, w in columns)
    bottom = "".join(b.rjust(w) for _, b, w in columns)
    return [top.rstrip(), bottom, "-" * len(bottom)]


def record(columns, values):
    """values: column (line 1 word, line 2 word) -> text; the rest get a plausible filler."""
    out = ""
    for t, b, w in columns:
        out += values.get((t, b), values.get(b, "0.0" if b != "Dir" else "---")).rjust(w)
    return out + " "


def write(name, columns, rows, eol):
    lines = header(columns) + [record(columns, r) for r in rows]
    with open(name, "w", newline="") as f:
        f.write("".join(line + eol for line in lines))


def row(date, time, temp, hum, speed, direction, gust, bar, rain, more=None):
    values = {"Date": date, "Time": time, ("Temp", "Out"): temp, ("Out", "Hum"): hum,
              ("Wind", "Speed"): speed, ("Wind", "Dir"): direction, ("Hi", "Speed"): gust,
              "Bar": bar, ("", "Rain"): rain, ("Hi", "Dir"): direction, "Samp": "117",
              "Tx": "1", "Recept": "100.0", "Int.": "30"}
    values.update(more or {})
    return values


# A small station in US units with 12-hour times: Fahrenheit, mph, inHg, inches of rain.
# The rain reset at 6:00a counts; the 6:00p record after it does not restart the sum.
us = BASE + BAR_RAIN + DEGREE_DAYS + INSIDE + TAIL
write("us-12h-crlf.txt", us, [
    row("10/20/26", "11:30p", "50.2", "93", "2.0", "WNW", "5.0", "29.870", "0.04"),
    row("10/21/26", "5:30a", "48.1", "95", "1.0", "W", "3.0", "29.880", "0.10"),
    row("10/21/26", "6:00a", "48.0", "96", "0.0", "---", "0.0", "29.885", "0.01"),
    row("10/21/26", "12:00p", "61.3", "70", "6.0", "SW", "14.0", "29.900", "0.02"),
    row("10/21/26", "6:00p", "57.9", "77", "4.0", "SSW", "11.0", "29.912", "0.05"),
    row("10/21/26", "11:30p", "55.4", "81", "3.0", "S", "8.0", "29.920", "0.00"),
], "\r\n")

# A station with solar, UV and ET sensors, metric with the barometer left in inHg, 24-hour
# times, copied by a tool that wrote LF line ends.
solar = BASE + THSW + BAR_RAIN + SOLAR_UV + DEGREE_DAYS + INSIDE + ET + TAIL
write("solar-uv-metric-inhg-lf.txt", solar, [
    row("21/10/26", "5:55", "8.1", "90", "3.2", "NE", "6.4", "29.92", "0.2",
        {"Rad.": "0", "Energy": "0.00", "Dose": "0.00", "ET": "0.00"}),
    row("21/10/26", "6:00", "8.3", "89", "4.8", "ENE", "9.7", "29.93", "0.4",
        {"Rad.": "12", "Energy": "1.03", "ET": "0.00"}),
    row("21/10/26", "14:50", "17.6", "58", "11.3", "E", "24.1", "29.95", "0.2",
        {"Rad.": "412", "Energy": "35.44", "UV": "2.1", "ET": "0.18"}),
], "\n")

# A station with extra temperature and humidity sensors: m/s, hPa, mm, d/mm/yy dates.
extra = BASE + BAR_RAIN + EXTRA + DEGREE_DAYS + INSIDE + TAIL
write("extra-sensors-crlf.txt", extra, [
    row("3/11/26", "6:00", "-12.4", "81", "2.5", "N", "7.1", "1021.6", "0.0",
        {("Temp", "2nd"): "-3.1", ("Temp", "3rd"): "---", ("Hum", "2nd"): "60"}),
    row("3/11/26", "6:30", "-12.9", "83", "3.0", "NNW", "8.4", "1021.9", "0.2",
        {("Temp", "2nd"): "-3.3", ("Temp", "3rd"): "---", ("Hum", "2nd"): "61"}),
], "\r\n")

# A metric station that logs every half hour, over a day and a half hour, d/mm/yy dates: rain in
# the last hour (0.4 + 0.4 mm), since the 6:00 reset (10.0 mm more) and earlier in the last 24
# hours (5.0 mm at 22:00 the day before); the 3.0 mm at 13:30 the day before fell before them.
rains = {("20/10/26", "13:30"): "3.0", ("20/10/26", "22:00"): "5.0",
         ("21/10/26", "6:00"): "10.0", ("21/10/26", "13:30"): "0.4", ("21/10/26", "14:00"): "0.4"}
day_rows = []
for m in range(13 * 60 + 30, 38 * 60 + 1, 30):
    date = "20/10/26" if m < 24 * 60 else "21/10/26"
    time = "%d:%02d" % (m % (24 * 60) // 60, m % 60)
    day_rows.append(row(date, time, "11.5", "84", "2.0", "SW", "4.5", "1012.4",
                        rains.get((date, time), "0.0")))
write("rain-day-dmy-crlf.txt", BASE + BAR_RAIN + DEGREE_DAYS + INSIDE + TAIL, day_rows, "\r\n")

# Only the header and its row of dashes: the station software has written no record yet.
write("header-only.txt", us, [], "\r\n")

# The last record was cut short while the vendor software was writing it.
with open("us-12h-crlf.txt", newline="") as f:
    text = f.read()
with open("cut-last-record.txt", "w", newline="") as f:
    f.write(text[: text.rstrip("\r\n").rfind("\r\n") + 2] + text.splitlines()[-1][:60] + "\r\n")
