#!/usr/bin/env bash
# Run by check-package.sh in a private mount namespace (unshare --mount). Lays an overlay over
# this machine's root, installs the package there with apt, starts the program, purges the
# package, and then reports every file the round trip left in system folders.
# Usage: scratch-root.sh <scratch folder> <package file name in it>
set -euo pipefail
scratch=$1
package=$2
upper=$scratch/upper
merged=$scratch/root

mount -t overlay overlay -o "lowerdir=/,upperdir=$upper,workdir=$scratch/work" "$merged"
mount --rbind /dev "$merged/dev"
mount -t proc proc "$merged/proc"
mount --rbind /sys "$merged/sys"
# Scratch space and run-time files stay out of the overlay.
mount -t tmpfs tmpfs "$merged/tmp"
mount -t tmpfs tmpfs "$merged/run"
mkdir -p "$merged/run/lock" "$merged/tmp/station/cfg/ventrex"
cp "$scratch/$package" "$scratch/download.txt" "$merged/tmp/"
# Source: the download file (4=0, 5=its path); Auto start (18=1) polls as the program starts.
printf '[Properties]\n4=0\n5=/tmp/download.txt\n18=1\n' >"$merged/tmp/station/cfg/ventrex/settings.ini"

chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    PACKAGE="/tmp/$package" /bin/bash -s <<'INNER'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cd /tmp
echo "apt-get install ./$(basename "$PACKAGE")"
apt-get install -y -q -o Dpkg::Use-Pty=0 "./$(basename "$PACKAGE")" >/tmp/apt.log 2>&1 ||
    fail "apt-get install: $(cat /tmp/apt.log)"
grep -A1 -E '^The following NEW' /tmp/apt.log || true
grep -E '^(Setting up|Unpacking)' /tmp/apt.log || true
for command in ventrex ventrex-wm2sim ventrex-ultimetersim ventrex-beacon; do
    if dpkg -L ventrex | grep -qx "/usr/bin/$command"; then
        man -w "$command" >/dev/null || fail "no manual page for $command"
    fi
done
test -f /usr/lib/systemd/user/ventrex.service || fail "no systemd user unit"
if systemd-analyze --version >/dev/null 2>&1; then
    mkdir -p -m 0700 /tmp/user-runtime
    XDG_RUNTIME_DIR=/tmp/user-runtime systemd-analyze --user verify \
        /usr/lib/systemd/user/ventrex.service ||
        fail "systemd-analyze verify ventrex.service"
    echo "systemd-analyze --user verify ventrex.service: no findings"
fi
ventrex-wm2sim --help >/dev/null || fail "ventrex-wm2sim --help"
ventrex-ultimetersim --help >/dev/null || fail "ventrex-ultimetersim --help"

# Start the installed program as a user would, on an X server when there is one to start, and
# wait for the beacon its first poll writes.
cat >/tmp/start.sh <<'START'
cd /tmp/station
XDG_CONFIG_HOME=/tmp/station/cfg XDG_RUNTIME_DIR=/tmp/station HOME=/tmp/station \
    ventrex >/tmp/station/ventrex.log 2>&1 &
pid=$!
for _ in $(seq 150); do
    [ -s wxaprs.txt ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || { echo "ventrex ended early:"; cat ventrex.log; exit 1; }
kill "$pid"
wait "$pid" || true
[ -s wxaprs.txt ] || { echo "no beacon from the installed program:"; cat ventrex.log; exit 1; }
START
if command -v xvfb-run >/dev/null; then
    display="an X server (xvfb-run)"
    xvfb-run -a -s "-nolisten tcp" bash /tmp/start.sh || fail "starting ventrex"
else
    display="no display (QT_QPA_PLATFORM=offscreen)"
    QT_QPA_PLATFORM=offscreen bash /tmp/start.sh || fail "starting ventrex"
fi
echo "ventrex started on $display and wrote wxaprs.txt:"
sed 's/^/  /' /tmp/station/wxaprs.txt
# The history as CSV needs no display; its first line names the columns.
header=$(cd /tmp/station && HOME=/tmp/station ventrex history | head -n 1) ||
    fail "ventrex history"
[ "${header%%,*}" = "time" ] || fail "ventrex history printed: $header"
echo "ventrex history: $header"

echo "apt-get purge ventrex"
apt-get purge -y -q -o Dpkg::Use-Pty=0 ventrex >/tmp/apt.log 2>&1 ||
    fail "apt-get purge: $(cat /tmp/apt.log)"
grep -E '^(Removing|Purging)' /tmp/apt.log || true
if status=$(dpkg-query -W -f='${db:Status-Abbrev}' ventrex 2>/dev/null) && [ "${status:0:2}" != "un" ]; then
    fail "dpkg still knows ventrex after the purge ($status)"
fi
INNER

# What the round trip left behind: files in the overlay that the system did not have before, or
# has with other contents, and files it removed from the system. Package-manager bookkeeping,
# caches and logs are expected to change.
leftovers=$(
    cd "$upper"
    find . -mindepth 1 ! -type d -printf '%P\n' | sort | while read -r path; do
        case "$path" in
            var/lib/dpkg/* | var/lib/apt/* | var/cache/* | var/log/* | root/*) continue ;;
        esac
        if [ -c "$path" ] && [ "$(stat -c '%t:%T' "$path")" = "0:0" ]; then
            echo "removed: /$path"
        elif [ ! -e "/$path" ] && [ ! -L "/$path" ]; then
            echo "left: /$path"
        elif ! cmp -s "$path" "/$path"; then
            echo "changed: /$path"
        fi
    done
)
if [ -n "$leftovers" ]; then
    echo "FAIL: the install / purge round trip left these behind:" >&2
    echo "$leftovers" >&2
    exit 1
fi
echo "after the purge nothing of ventrex is left in system folders"
