#!/usr/bin/env bash
# Builds the Linux program, lays out the package folder and starts orvandis in it, with the
# bundled example model beside it once the calculation pipeline provides one.
set -euo pipefail

cd "$(dirname "$0")/.."
PACKAGE=${1:-out/package}

bash scripts/install-missing.sh cmake g++ googletest

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target orvandis
cmake --install build --prefix "$PACKAGE"
cd "$PACKAGE"
exec ./orvandis
