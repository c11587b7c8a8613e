#!/usr/bin/env bash
# The beacon on the air through the real APRS client. The installed programs (cmake --install
# into a scratch folder): ventrex --once writes wxaprs.txt from a download file, with no display;
# Dire Wolf sends it with PBEACON commentcmd="ventrex-beacon" and with CBEACON
# infocmd="ventrex-beacon --position ..." into a WAV file through ALSA's file plugin over its
# null device; atest decodes the frames back from the WAV and decode_aprs reads them as weather
# reports with our values. A stale copy of the file makes the PBEACON go out bare and the
# CBEACON not at all.
#
# Usage: direwolf_e2e.sh BUILD_DIR INSTALLED_BIN_DIR DOWNLOAD_FILE
set -euo pipefail

build=$1
installed_bin=$2
download=$3

for tool in direwolf atest decode_aprs; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian package direwolf; scripts/install-deps installs it)"
        exit 77
    fi
done

tmp=$(mktemp -d)
dw_pid=""
feeder_pid=""
cleanup() {
    [ -n "$dw_pid" ] && kill "$dw_pid" 2>/dev/null || true
    [ -n "$feeder_pid" ] && kill "$feeder_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The installed layout.
DESTDIR="$tmp/root" "${CMAKE_COMMAND:-cmake}" --install "$build" >/dev/null
bin="$tmp/root$installed_bin"
[ -x "$bin/ventrex" ] && [ -x "$bin/ventrex-beacon" ] || fail "no ventrex or ventrex-beacon in $bin"

# Ventrex writes the beacon once, as cron would run it: no display at all.
station="$tmp/station"
mkdir -p "$station" "$tmp/cfg/ventrex" "$tmp/stale" "$tmp/home"
printf '[Properties]\n4=0\n5=%s\n' "$download" >"$tmp/cfg/ventrex/settings.ini"
(cd "$station" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    XDG_CONFIG_HOME="$tmp/cfg" XDG_STATE_HOME="$tmp/state" LC_ALL=en_GB.UTF-8 \
    "$bin/ventrex" --once) ||
    fail "ventrex --once ended with status $?"
weather=$(sed -n '2p' "$station/wxaprs.txt" | tr -d '\r')
[ "$weather" = "225/007g014t056r002p...P003h85b10132/Ventrex-2.71" ] ||
    fail "unexpected weather line: $weather"
stamp=$(date -u -r "$station/wxaprs.txt" +%d%H%M)

# The same beacon two hours old.
cp "$station/wxaprs.txt" "$tmp/stale/wxaprs.txt"
touch -d '-2 hours' "$tmp/stale/wxaprs.txt"

# Dire Wolf hears nothing (a pipe that stays silent) and transmits into a WAV file.
cat >"$tmp/home/.asoundrc" <<ASOUND
pcm.beaconwav {
    type file
    slave.pcm "null"
    file "$tmp/air.wav"
    format "wav"
}
ASOUND
# Four beacons a second apart, then a marker: once the marker is on the air, every beacon before
# it has had its turn.
cat >"$tmp/direwolf.conf" <<CONF
ADEVICE stdin beaconwav
ARATE 44100
AGWPORT 0
KISSPORT 0
CHANNEL 0
MYCALL N1VTX
MODEM 1200
PBEACON delay=0:01 every=30 symbol="/_" lat=42^37.14N long=071^20.83W commentcmd="ventrex-beacon"
CBEACON delay=0:02 every=30 infocmd="ventrex-beacon --position 42^37.14N 071^20.83W"
PBEACON delay=0:03 every=30 symbol="/_" lat=33^52.14S long=151^12.56E commentcmd="ventrex-beacon ../stale/wxaprs.txt"
CBEACON delay=0:04 every=30 infocmd="ventrex-beacon --position -33.869 151.209333 ../stale/wxaprs.txt"
CBEACON delay=0:05 every=30 info="marker"
CONF
mkfifo "$tmp/audio"
sleep 60 >"$tmp/audio" &
feeder_pid=$!
(cd "$station" && HOME="$tmp/home" PATH="$bin:$PATH" exec direwolf -c "$tmp/direwolf.conf" -t 0 \
    <"$tmp/audio" >"$tmp/direwolf.log" 2>&1) &
dw_pid=$!
for _ in $(seq 1 200); do
    grep -q ':marker' "$tmp/direwolf.log" 2>/dev/null && break
    kill -0 "$dw_pid" 2>/dev/null || break
    sleep 0.1
done
# The marker's frame takes a moment on the air after it is logged.
sleep 1
kill -INT "$dw_pid" 2>/dev/null || true
wait "$dw_pid" 2>/dev/null || true
dw_pid=""
grep -q ':marker' "$tmp/direwolf.log" || fail "Dire Wolf sent no marker: $(cat "$tmp/direwolf.log")"
[ -s "$tmp/air.wav" ] || fail "nothing was written to the WAV file: $(cat "$tmp/direwolf.log")"

# A WAV whose writer was stopped by a signal may still carry sizes of 0: set them from the file.
le32() {
    printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
        $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
}
size=$(stat -c %s "$tmp/air.wav")
printf "$(le32 $((size - 8)))" | dd of="$tmp/air.wav" bs=1 seek=4 conv=notrunc status=none
printf "$(le32 $((size - 44)))" | dd of="$tmp/air.wav" bs=1 seek=40 conv=notrunc status=none

# The frames as atest decodes them from the audio, without its colours.
atest "$tmp/air.wav" 2>&1 | sed 's/\x1b\[[0-9;]*[a-zA-Z]//g' >"$tmp/atest.log" || true
frames=$(sed -n 's/^\[0\] //p' "$tmp/atest.log")
echo "Decoded from the air:"
echo "$frames"

expect_frame() {
    grep -qxF "$1" <<<"$frames" || fail "no frame $1 in: $frames"
}
expect_frame "N1VTX>APDW16:!4237.14N/07120.83W_$weather"
expect_frame "N1VTX>APDW16:@${stamp}z4237.14N/07120.83W_$weather"
expect_frame "N1VTX>APDW16:!3352.14S/15112.56E_"
expect_frame "N1VTX>APDW16:marker"
[ "$(grep -c . <<<"$frames")" -eq 4 ] || fail "expected 4 frames, the stale CBEACON none: $frames"

# The independent decoder reads both forms as weather reports with our values (it alone reads
# the speed field as knots; the weather line above holds its digits).
for frame in "N1VTX>APDW16:!4237.14N/07120.83W_$weather" \
    "N1VTX>APDW16:@${stamp}z4237.14N/07120.83W_$weather"; do
    decoded=$(decode_aprs <<<"$frame" 2>&1 | sed 's/\x1b\[[0-9;]*[a-zA-Z]//g')
    for part in "Weather Report" "N 42 37.1400, W 071 20.8300" "direction 225" "gust 14" \
        "temperature 56" "rain 0.02 in last hour" "rain 0.03 since midnight" "humidity 85" \
        "barometer 29.92"; do
        grep -qF "$part" <<<"$decoded" || fail "decode_aprs does not say \"$part\" of $frame: $decoded"
    done
done
echo "PASS"
