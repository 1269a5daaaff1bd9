#!/usr/bin/env bash
# Runs the state and preset fuzzer a fixed number of times from the seed corpus, in a fresh work folder.
# usage: run-fuzz.sh FUZZER SEEDS WORK RUNS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 runs=$4
rm -rf "$work"
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -runs="$runs" -seed=1 -max_len=20000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    corpus "$seeds"
