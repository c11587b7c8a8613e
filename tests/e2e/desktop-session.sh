# shellcheck shell=bash
# Sourced by the tray tests: a desktop session of their own on a virtual X server (Xvfb) with the
# tray host trayer, a work folder that goes at exit, and the program started in it with settings
# that AutoStart from a download file. The sourcing script's arguments come through unchanged.
# It then has: $work, $panel, the list pids (killed at exit), fail, wait_for, tray_icons,
# main_window_shown and start_ventrex (which sets $ventrex_pid).

# xvfb-run picks a free display and waits until the server is ready; the script starts again
# under it.
if [ -z "${TRAY_E2E_ON_XVFB:-}" ]; then
    TRAY_E2E_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" "$0" "$@"
fi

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
# Waits up to $1 tenths of a second for the command that follows to succeed, trying it every
# twentieth of a second.
wait_for() {
    local tries=$(($1 * 2))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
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

# Starts the program $1 in $work with AutoStart from the download file $2.
start_ventrex() {
    mkdir -p "$work/cfg/ventrex"
    printf '[Properties]\n4=0\n5=%s\n18=1\n' "$2" >"$work/cfg/ventrex/settings.ini"
    (cd "$work" && XDG_CONFIG_HOME="$work/cfg" XDG_STATE_HOME="$work/state" \
        XDG_RUNTIME_DIR="$work" exec "$1") \
        >"$work/ventrex.log" 2>&1 &
    ventrex_pid=$!
    pids+=("$ventrex_pid")
}
