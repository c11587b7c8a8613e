#!/usr/bin/env bash
# The tray icon on a real X server: Xvfb with the tray host trayer. After AutoStart the main
# window is hidden and the icon is really in the tray; a left press on the icon shows the window;
# Exit from the icon's pop-up menu ends the program and leaves no icon behind.
# Usage: tray_e2e.sh <ventrex> <download file>
set -uo pipefail
# A virtual X server of our own: xvfb-run picks a free display and waits until it is ready.
if [ -z "${TRAY_E2E_ON_XVFB:-}" ]; then
    TRAY_E2E_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" "$0" "$@"
fi
ventrex=$1
download=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/ventrex.log" ] && cat "$work/ventrex.log" >&2
    exit 1
}
# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    local tries=$1
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

wait_for 50 xwininfo -root || fail "Xvfb did not start"

trayer --edge top --align right --widthtype pixel --width 120 --height 32 --expand false \
    --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 50 xdotool search --name '^panel$' || fail "trayer did not start: $(cat "$work/trayer.log")"
panel=$(xdotool search --name '^panel$' | head -n 1)

# The program's icons in the tray: its windows embedded in trayer's panel.
tray_icons() {
    xwininfo -tree -id "$panel" | awk '/\("ventrex" "ventrex"\)/ {print $1}'
}
main_window_shown() {
    xdotool search --onlyvisible --name '^ventrex  2\.71$'
}

mkdir -p "$work/cfg/ventrex"
# A fresh copy: the program sends no weather from a download file older than two hours.
cp "$download" "$work/download.txt"
download=$work/download.txt
printf '[Properties]\n4=0\n5=%s\n18=1\n' "$download" >"$work/cfg/ventrex/settings.ini"
(cd "$work" && XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work" exec "$ventrex") \
    >"$work/ventrex.log" 2>&1 &
ventrex_pid=$!
pids+=($ventrex_pid)

wait_for 100 test -s "$work/wxaprs.txt" || fail "no beacon after AutoStart"
wait_for 50 test -n "$(tray_icons)" || fail "no icon in the tray"
[ "$(tray_icons | wc -l)" -eq 1 ] || fail "more than one icon in the tray"
sleep 0.3
main_window_shown && fail "the main window shows after AutoStart"

# A left press on the icon shows the window.
icon=$(tray_icons | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 50 main_window_shown || fail "a left press on the icon did not show the main window"

# Exit from the pop-up menu of a right press: UnHide, Help, Exit, Cancel.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key Down Down Down Return
wait_for 50 bash -c "! kill -0 $ventrex_pid" || fail "Exit did not end the program"
wait "$ventrex_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -z "$(tray_icons)" ] || fail "an icon stayed in the tray after Exit"
echo "tray icon shown, window brought back, icon gone after Exit"
