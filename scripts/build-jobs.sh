#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one per processor, but no more than
# one per GiB of available memory (the heaviest translation unit, on Eigen's dense products,
# takes about half a GiB). ORV_JOBS, when set, is taken as it is.
set -euo pipefail

if [[ -n ${ORV_JOBS:-} ]]; then
    echo "$ORV_JOBS"
    exit 0
fi
processors=$(nproc)
memory=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
jobs=$((memory < processors ? memory : processors))
echo $((jobs < 1 ? 1 : jobs))
