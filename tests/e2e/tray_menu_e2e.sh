#!/usr/bin/env bash
# The tray icon's pop-up menu on a real X server (Xvfb with the tray host trayer): with the main
# window hidden, a right press on the icon opens the menu every time, also when the presses
# follow each other quickly. Each round: right press, the menu shows, Escape closes it, the
# window (brought back by the press) is hidden again with Alt+I (its "H&ide" menu).
# Usage: tray_menu_e2e.sh <ventrex> <download file> [rounds]
set -uo pipefail
if [ -z "${TRAY_E2E_ON_XVFB:-}" ]; then
    TRAY_E2E_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" "$0" "$@"
fi
ventrex=$1
download=$2
rounds=${3:-30}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wait_for() {
    local tries=$1
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

wait_for 100 xwininfo -root || fail "Xvfb did not start"
trayer --edge top --align right --widthtype pixel --width 120 --height 32 --expand false \
    --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 100 xdotool search --name '^panel$' || fail "trayer did not start"
panel=$(xdotool search --name '^panel$' | head -n 1)

mkdir -p "$work/cfg/ventrex"
printf '[Properties]\n4=0\n5=%s\n18=1\n' "$download" >"$work/cfg/ventrex/settings.ini"
(cd "$work" && XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work" exec "$ventrex") \
    >"$work/ventrex.log" 2>&1 &
pids+=($!)

tray_icon() {
    xwininfo -tree -id "$panel" | awk '/\("ventrex" "ventrex"\)/ {print $1}' | head -n 1
}
main_window_shown() {
    xdotool search --onlyvisible --name '^ventrex  2\.71$'
}
# The pop-up menu: a top-level window of the program named "ventrex", mapped.
menu_open() {
    local w
    for w in $(xwininfo -root -children | awk '/"ventrex": \("ventrex" "ventrex"\)/ {print $1}'); do
        xwininfo -id "$w" | grep -q IsViewable && return 0
    done
    return 1
}
main_window_hidden() { ! main_window_shown; }
menu_closed() { ! menu_open; }

wait_for 200 test -s "$work/wxaprs.txt" || fail "no beacon after AutoStart"
wait_for 100 test -n "$(tray_icon)" || fail "no icon in the tray"
eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
main_window_hidden || fail "the main window shows after AutoStart"

missed=0
for ((round = 1; round <= rounds; round++)); do
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    if wait_for 40 menu_open; then
        xdotool key Escape
        wait_for 40 menu_closed || fail "round $round: Escape did not close the menu"
    else
        missed=$((missed + 1))
        echo "round $round: no menu" >&2
    fi
    wait_for 40 main_window_shown || fail "round $round: the right press did not show the window"
    xdotool key alt+i
    wait_for 40 main_window_hidden || fail "round $round: Hide did not hide the window"
done
[ "$missed" -eq 0 ] || fail "the menu did not open in $missed of $rounds rounds"
echo "the menu opened in all $rounds rounds"
