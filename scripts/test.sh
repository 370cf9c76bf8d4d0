#!/usr/bin/env bash
# The whole test run: installs what is missing, builds Linux, a sanitizer build and Windows,
# runs the unit tests of each (the Windows ones under Wine), makes the packages users install
# with the PDF manual from the Linux and Windows builds, then the end-to-end tests.
set -euo pipefail

cd "$(dirname "$0")/.."
JOBS=$(bash scripts/build-jobs.sh)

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

# The end-to-end checks spend most of their time waiting for what the programs print (the
# launcher paces its start-up log), each in a terminal, folders and Wine prefix of its own: both
# systems' suites run side by side, each check beside the others, and each suite's report is
# printed whole once it ends. Half the processors each, for the programs they run.
E2E_JOBS=$((JOBS / 2 > 0 ? JOBS / 2 : 1))
stage "end-to-end tests, Linux and Windows under Wine"
E2E_LOGS=$(mktemp -d /tmp/orv-e2e-logs.XXXXXX)
ctest --test-dir build -L e2e --output-on-failure -j "$E2E_JOBS" </dev/null >"$E2E_LOGS/linux" 2>&1 &
linux_suite=$!
ctest --test-dir build-win -L e2e --output-on-failure -j "$E2E_JOBS" </dev/null >"$E2E_LOGS/wine" 2>&1 &
wine_suite=$!
linux_status=0 wine_status=0
wait "$linux_suite" || linux_status=$?
wait "$wine_suite" || wine_status=$?
echo "--- Linux"
cat "$E2E_LOGS/linux"
echo "--- Windows under Wine"
cat "$E2E_LOGS/wine"
rm -rf "$E2E_LOGS"
stage_done
if ((linux_status != 0 || wine_status != 0)); then
    echo "end-to-end tests failed: Linux $linux_status, Windows under Wine $wine_status" >&2
    exit 1
fi
