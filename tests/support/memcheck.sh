#!/usr/bin/env bash
# Runs a scripted headless playthrough under valgrind's memcheck: no error,
# nothing definitely, indirectly or possibly lost, and the game's own exit
# status.
#
#   memcheck.sh RUNNER EXPECTED_STATUS
#
# Exits 77 (skipped) when valgrind is missing.
set -uo pipefail
runner=$1
expected=$2
if ! command -v valgrind >/dev/null; then
  echo "SKIP: valgrind is not installed (apt-get install valgrind)"
  exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --suppressions="$(dirname "$0")/library_blocks.supp" \
  --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
  --log-file="$log" "$runner"
status=$?
cat "$log"
if [ "$status" = 99 ]; then
  echo "FAIL: memcheck found errors or leaks"
  exit 1
fi
if [ "$status" != "$expected" ]; then
  echo "FAIL: exit status $status, want $expected (the game's)"
  exit 1
fi
grep -q "ERROR SUMMARY: 0 errors" "$log" || { echo "FAIL: errors reported"; exit 1; }
echo "PASS"
