#!/usr/bin/env bash
# Kills copies of the game with kill -9 while they save, ROUNDS times for one copy and ROUNDS
# times for two copies on one save folder at once, and checks after every kill that the save
# left behind loads whole and that no finished save was lost. Prints the figures. (`make test`
# runs a short round of the same: 100 kills of one copy, 50 rounds of two.)
#
#   tools/kill-during-save.sh [ROUNDS]     (default 1000; needs a build: make build)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-1000}"
tests="${BUILD_DIR:-build}/tests/slow_tests"
[ -x "$tests" ] || { echo "kill-during-save: build first (make build)" >&2; exit 2; }
TARVOLIN_KILL_ROUNDS="$rounds" "$tests" --gtest_filter='SaveUnderKills.OneCopy:SaveUnderKills.TwoCopiesAtOnce' \
  | grep -E '^(kill -9|\[  (PASSED|FAILED) )|Failure' -A3
