#!/usr/bin/env bash
# Makes the packages users install, with the PDF manual, into out/dist:
#   ORVANDIS-<version>-win64.zip, ORVANDIS-<version>-linux-x86_64.tar.gz, orvandis_<version>_amd64.deb
# from optimised builds of Linux and Windows. Build folders that the test command has already
# configured and built are reused as they are; on a clean clone this builds both in Release.
# Usage: scripts/package.sh [LINUX_BUILD_FOLDER [WINDOWS_BUILD_FOLDER]]   (build, build-win)
set -euo pipefail

cd "$(dirname "$0")/.."
LINUX_BUILD=${1:-build}
WINDOWS_BUILD=${2:-build-win}
DIST=out/dist
JOBS=$(bash scripts/build-jobs.sh)

bash scripts/install-missing.sh cmake g++ googletest g++-mingw-w64-x86-64 libeigen3-dev libspectra-dev \
    python3 pandoc weasyprint fonts-dejavu-core dpkg-dev

# A folder configured already keeps its settings (the test command's: optimised and without
# assertions as well, with the tests it runs); a new one is a Release build of the programs alone.
# cpack strips the programs either way.
release_if_new() {
    [[ -f $1/CMakeCache.txt ]] || echo -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF
}

cmake -S . -B "$LINUX_BUILD" $(release_if_new "$LINUX_BUILD") -DORV_MANUAL=ON </dev/null
cmake --build "$LINUX_BUILD" -j "$JOBS" </dev/null
manual=$(realpath "$LINUX_BUILD/docs/Manuale_ORVANDIS.pdf")

# The Windows packages ship the manual the Linux build made from the same sources.
cmake -S . -B "$WINDOWS_BUILD" $(release_if_new "$WINDOWS_BUILD") \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DORV_MANUAL_PDF="$manual" </dev/null
cmake --build "$WINDOWS_BUILD" -j "$JOBS" </dev/null

rm -rf "$DIST"
mkdir -p "$DIST"
shopt -s nullglob
for folder in "$LINUX_BUILD" "$WINDOWS_BUILD"; do
    rm -rf "$folder/pacchetti"
    (cd "$folder" && cpack </dev/null)
    for package in "$folder"/pacchetti/*.zip "$folder"/pacchetti/*.tar.gz "$folder"/pacchetti/*.deb; do
        cp "$package" "$DIST"/
    done
done
made=("$DIST"/*-win64.zip "$DIST"/*-linux-*.tar.gz "$DIST"/*.deb)
if ((${#made[@]} != 3)); then
    echo "package.sh: expected three packages, made: ${made[*]}" >&2
    exit 1
fi
ls -l "$DIST"
