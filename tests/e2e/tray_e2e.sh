#!/usr/bin/env bash
# The tray icon on a real X server: Xvfb with the tray host trayer. After AutoStart the main
# window is hidden and the icon is really in the tray; a left press on the icon shows the window;
# Exit from the icon's pop-up menu ends the program and leaves no icon behind.
# Usage: tray_e2e.sh <ventrex> <download file>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=desktop-session.sh
source "$(dirname "$0")/desktop-session.sh"
ventrex=$1
download=$2

# A fresh copy: the program sends no weather from a download file older than two hours.
cp "$download" "$work/download.txt"
download=$work/download.txt
start_ventrex "$ventrex" "$download"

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

# Exit from the pop-up menu of a right press: UnHide, History, Help, Exit, Cancel.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key Down Down Down Down Return
wait_for 50 bash -c "! kill -0 $ventrex_pid" || fail "Exit did not end the program"
wait "$ventrex_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -z "$(tray_icons)" ] || fail "an icon stayed in the tray after Exit"
echo "tray icon shown, window brought back, icon gone after Exit"
