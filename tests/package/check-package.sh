#!/usr/bin/env bash
# Builds the Debian package as a maintainer would (prefix /usr, Debian's build flags, stripped),
# checks it with lintian, desktop-file-validate and appstreamcli, and then installs it with apt
# into a scratch root, starts the program there, purges it again and looks for leftovers.
#
# The scratch root is an overlay over this machine's own root in a private mount namespace, so
# apt finds the dependencies already installed (no download, a few seconds) and nothing reaches
# the real system: every change lands in build/package/scratch and is thrown away.
# Exits non-zero on any finding. Usage: tests/package/check-package.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/package}")
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "-- building the package in $build"
# The flags Debian builds its packages with (hardening included); CMake has no CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DVENTREX_TESTS=OFF -DVENTREX_BENCH=OFF -DVENTREX_FUZZ=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2
rm -f "$build"/ventrex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/ventrex_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single ventrex_*.deb"
fi
deb=${debs[0]}
echo "-- $(basename "$deb")"

echo "-- lintian"
# As a maintainer runs it: every tag shown, warnings and errors fail. lintian would rather not
# run as root, so it runs as nobody when it can read the package that way.
lintian=(lintian --pedantic --display-info --fail-on "error,warning" "$deb")
if [ "$(id -u)" -eq 0 ] && runuser -u nobody -- test -r "$deb" 2>/dev/null; then
    runuser -u nobody -- env HOME=/tmp "${lintian[@]}" || fail "lintian"
else
    "${lintian[@]}" || fail "lintian"
fi

contents="$build/package-contents"
rm -rf "$contents"
dpkg-deb -x "$deb" "$contents"

echo "-- desktop-file-validate"
out=$(desktop-file-validate "$contents/usr/share/applications/ventrex.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
echo "ventrex.desktop: no errors, warnings or hints"

echo "-- appstreamcli validate"
metainfo="$contents/usr/share/metainfo/io.github.ventrex.Ventrex.metainfo.xml"
out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli: $out"
echo "$out"
# Pedantic hints are shown; an error, a warning or even an info fails.
! grep -qE '^[EWI]:' <<<"$out" || fail "appstreamcli reported more than pedantic hints"

echo "-- versions"
# The package, its Debian changelog and the newest AppStream release name the same version.
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$contents/usr/share/doc/ventrex/changelog.Debian.gz" |
    sed -n '1s/^ventrex (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
    fail "changelog.Debian names $changelog_version, the package is $version"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "${version%-*}" ] ||
    fail "the newest AppStream release is $release, the package is ${version%-*}"
echo "$version everywhere"

echo "-- dependencies"
# The history window's module links Qt Charts; only the program loads it, at run time, so the
# package must name it itself (dpkg-shlibdeps reads every ELF file in the package).
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6charts6' <<<"$depends" || fail "Depends lacks libqt6charts6: $depends"
echo "Depends names libqt6charts6"

echo "-- install, start and purge in a scratch root"
# A mount namespace, overlayfs and chroot need root: through sudo when it asks no password.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "SKIPPED: the scratch root needs root (a mount namespace, overlayfs and chroot)"
        exit 0
    fi
    sudo=(sudo -n)
fi
scratch="$build/scratch"
"${sudo[@]}" rm -rf "$scratch"
mkdir -p "$scratch"/{upper,work,root}
probe="$scratch/probe"
mkdir -p "$probe"/{upper,work,root}
if ! "${sudo[@]}" unshare --mount --propagation private mount -t overlay overlay \
    -o "lowerdir=/,upperdir=$probe/upper,workdir=$probe/work" "$probe/root" 2>"$probe/error"; then
    echo "SKIPPED: no overlay root here ($(head -n 1 "$probe/error"))"
    exit 0
fi
cp "$deb" "$root/tests/data/e2e/download.txt" "$scratch/"
"${sudo[@]}" unshare --mount --propagation private \
    "$here/scratch-root.sh" "$scratch" "$(basename "$deb")" || fail "scratch-root round trip"
"${sudo[@]}" rm -rf "$scratch"
echo "package checks passed"
