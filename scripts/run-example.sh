#!/usr/bin/env bash
# Builds the Linux programs, lays out the package folder with the bundled example model
# (telaio.csv) and starts orvandis there: a whole calculation whose results land in the
# package folder's RISULTATI.
set -euo pipefail

cd "$(dirname "$0")/.."
PACKAGE=${1:-out/package}

echo "Preparazione dei programmi e del manuale: la prima volta richiede alcuni minuti, le"
echo "successive pochi secondi."

# The package folder holds the manual, as its LEGGIMI.txt says: the tools that build it too.
bash scripts/install-missing.sh cmake g++ googletest libeigen3-dev libspectra-dev python3 pandoc weasyprint \
    fonts-dejavu-core

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_MANUAL=ON
cmake --build build -j "$(bash scripts/build-jobs.sh)" --target orvandis preproc solutore memoria cmd_stand_in manuale
cmake --install build --prefix "$PACKAGE"
cd "$PACKAGE"
exec ./orvandis
