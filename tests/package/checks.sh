# The checks' bookkeeping, sourced by the tests here: each failure is
# reported and counted, so that one run names every fault it finds.
failures=0

# fail TEXT: report a failure and go on.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish TEXT: exit 1 when anything failed, else report TEXT and exit 0.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
  fi
  echo "$*"
  exit 0
}
