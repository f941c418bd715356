#!/usr/bin/env bash
# The full storm of kills on the store (tests/store/StoreKillTest.cpp): a
# child that opens, imports, merges, renames and saves is killed KILLS times
# at random moments; after each kill the store must be whole and as the last
# finished save (or the next) left it. The seed is printed; give it again to
# run the same storm.
#   bench/kill_storm.sh [KILLS] [SEED] [build-folder]
set -euo pipefail
kills="${1:-250}"
seed="${2:-}"
build="${3:-build}"
KVZ_KILL_STORM_KILLS="$kills" KVZ_KILL_STORM_SEED="$seed" \
    "$build/tests/test_store" --gtest_filter='StoreKill.*'
