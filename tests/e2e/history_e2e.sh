#!/usr/bin/env bash
# The history window in the real program on a real X server (Xvfb with the tray host trayer):
# after AutoStart the program has nothing of the window loaded; History in the tray icon's
# pop-up menu loads its module with Qt Charts and shows the window.
# Usage: history_e2e.sh <ventrex> <download file>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=desktop-session.sh
source "$(dirname "$0")/desktop-session.sh"
ventrex=$1
download=$2

cp "$download" "$work/download.txt"
export XDG_STATE_HOME="$work/state"
start_ventrex "$ventrex" "$work/download.txt"

mapped() { grep -q "$1" "/proc/$ventrex_pid/maps"; }
history_shown() { xdotool search --onlyvisible --name '^Ventrex History$'; }

wait_for 100 test -s "$work/wxaprs.txt" || fail "no beacon after AutoStart"
wait_for 50 test -n "$(tray_icons)" || fail "no icon in the tray"
for library in libventrex-history.so libQt6Charts.so; do
    mapped "$library" && fail "$library is loaded before the history window opens"
done

# History, the second item of the pop-up menu of a right press.
eval "$(xdotool getwindowgeometry --shell "$(tray_icons | head -n 1)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key Down Down Return
wait_for 100 history_shown || fail "History did not show the history window"
for library in libventrex-history.so libQt6Charts.so; do
    mapped "$library" || fail "$library is not loaded with the history window"
done
kill "$ventrex_pid"
wait "$ventrex_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "nothing of the history window loaded at start-up; History loaded it and showed the window"
