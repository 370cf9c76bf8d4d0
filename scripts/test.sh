#!/usr/bin/env bash
# The whole test run: installs what is missing, builds Linux, a sanitizer build and Windows,
# runs the unit tests of each (the Windows ones under Wine), makes the packages users install
# with the PDF manual from the Linux and Windows builds, then the end-to-end tests.
set -euo pipefail

cd "$(dirname "$0")/.."
JOBS=2

# Each stage reports its wall time, the processor time of the programs it ran and waited for
# (user and system, fields 16 and 17 of /proc/PID/stat; daemons such as the Wine server are not
# counted) and the machine's load, since wall times on a shared machine say little alone.
TICKS=$(getconf CLK_TCK)
children_ticks() {
    local fields
    read -ra fields </proc/$$/stat
    echo $((fields[15] + fields[16]))
}
stage() {
    STAGE_NAME=$1
    STAGE_START=$SECONDS
    STAGE_TICKS=$(children_ticks)
    echo "=== $STAGE_NAME"
}
stage_done() {
    local processor load
    processor=$((($(children_ticks) - STAGE_TICKS) / TICKS))
    read -r load _ </proc/loadavg
    echo "=== $STAGE_NAME: $((SECONDS - STAGE_START)) s, processor $processor s, load $load"
}

build() { # build folder, build type, target, extra configure arguments...
    local folder=$1 type=$2 target=$3
    shift 3
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE="$type" -DORV_WERROR=ON "$@" </dev/null
    cmake --build "$folder" --target "$target" -j "$JOBS" </dev/null
}

stage "install missing tools"
bash scripts/install-missing.sh cmake g++ googletest g++-mingw-w64-x86-64 wine wine64 tmux \
    python3 clang-format libeigen3-dev libspectra-dev pandoc weasyprint fonts-dejavu-core poppler-utils dpkg-dev
stage_done

stage "format check"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
stage_done

stage "Linux build"
build build Release all -DORV_MANUAL=ON
stage_done
stage "Linux unit tests"
ctest --test-dir build -LE e2e --output-on-failure -j "$JOBS" </dev/null
stage_done

stage "sanitizer build"
# Only the unit-test programs, the only ones run here (the Linux build has built everything else
# from the same sources). -O1, as the sanitizers' documentation advises, and line tables (-g1),
# all their reports need to name file and line: half the compile time of -O2 -g.
build build-asan RelWithDebInfo unit_tests -DORV_SANITIZE=ON -DORV_MANUAL=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
stage_done
stage "sanitizer unit tests"
ctest --test-dir build-asan -LE e2e --output-on-failure -j "$JOBS" </dev/null
stage_done

stage "Windows build"
# Release, as the program ships (the Linux build too): optimiser warnings must not stop a build.
build build-win Release all -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
stage_done

stage "Wine set-up"
WINEPREFIX=$(mktemp -d /tmp/orv-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i </dev/null >/dev/null 2>&1
stage_done
stage "Windows unit tests (Wine)"
ctest --test-dir build-win -LE e2e --output-on-failure </dev/null
stage_done

stage "packages and manual"
bash scripts/package.sh build build-win
stage_done
# From here on a package that was not made is a failure, not a skipped check.
export ORV_REQUIRE_PACKAGES=1

stage "end-to-end tests, Linux"
ctest --test-dir build -L e2e --output-on-failure </dev/null
stage_done
stage "end-to-end tests, Windows under Wine"
ctest --test-dir build-win -L e2e --output-on-failure </dev/null
stage_done
