#!/usr/bin/env bash
# The tray icon's pop-up menu on a real X server (Xvfb with the tray host trayer): with the main
# window hidden, a right press on the icon opens the menu every time, also when the presses
# follow each other quickly and while every core is kept busy by other processes; so it does
# with the window shown. Each round: right press, the menu shows, Escape closes it, the window
# shows; after every second round Alt+I (its "H&ide" menu) hides it again. One round without
# the menu fails the test.
# Usage: tray_menu_e2e.sh <ventrex> <download file> [rounds]
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=desktop-session.sh
source "$(dirname "$0")/desktop-session.sh"
ventrex=$1
download=$2
rounds=${3:-30}
# A fresh copy: the program sends no weather from a download file older than two hours.
cp "$download" "$work/download.txt"
download=$work/download.txt
start_ventrex "$ventrex" "$download"

tray_icon() { tray_icons | head -n 1; }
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

wait_for 100 test -s "$work/wxaprs.txt" || fail "no beacon after AutoStart"
wait_for 50 test -n "$(tray_icon)" || fail "no icon in the tray"
eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
main_window_hidden || fail "the main window shows after AutoStart"

# A busy loop on every core, as on a machine where other work runs: a slow program is where the
# focus changes of the shown window and the menu come in the order that lost the menu.
for ((core = 0; core < $(nproc); core++)); do
    bash -c 'while :; do :; done' &
    pids+=($!)
done

missed=0
for ((round = 1; round <= rounds; round++)); do
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    if wait_for 50 menu_open; then
        xdotool key Escape
        wait_for 50 menu_closed || fail "round $round: Escape did not close the menu"
    else
        missed=$((missed + 1))
        echo "round $round: no menu" >&2
    fi
    wait_for 50 main_window_shown || fail "round $round: the right press did not show the window"
    # Every other round starts with the window shown.
    if ((round % 2 == 0)); then
        xdotool key alt+i
        wait_for 50 main_window_hidden || fail "round $round: Hide did not hide the window"
    fi
done
[ "$missed" -eq 0 ] || fail "the menu did not open in $missed of $rounds rounds"
echo "the menu opened in all $rounds rounds"
