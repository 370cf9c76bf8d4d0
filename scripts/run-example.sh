#!/usr/bin/env bash
# Builds the Linux programs, lays out the package folder with the bundled example model
# (telaio.csv) and starts orvandis there: a whole calculation whose results land in the
# package folder's RISULTATI.
set -euo pipefail

cd "$(dirname "$0")/.."
PACKAGE=${1:-out/package}

bash scripts/install-missing.sh cmake g++ googletest libeigen3-dev libspectra-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target orvandis preproc solutore memoria cmd_stand_in
cmake --install build --prefix "$PACKAGE"
cd "$PACKAGE"
exec ./orvandis
