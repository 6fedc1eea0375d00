#!/usr/bin/env bash
# One step of the window session, as run_window_test.sh --results recorded
# it: passes when the step passed, fails with the reason when it failed or
# when the session stopped inside it, and is skipped (77) when the whole
# session was skipped or an earlier step failed, so that only the step that
# broke is reported as failing.
#
#   window_step_verdict.sh RESULTS STEP
set -euo pipefail

results=$1
step=$2

if [ ! -f "$results" ]; then
  echo "no results in $results: the window session did not run"
  exit 1
fi
if grep -q '^skipped' "$results"; then
  echo "the window session was $(grep -m1 '^skipped' "$results")"
  exit 77
fi
if grep -q "^failed $step: " "$results"; then
  echo "FAIL: $(grep -m1 "^failed $step: " "$results" | cut -d' ' -f3-)"
  if [ -f "$results.failure" ]; then
    echo "--- what the session saw"
    cat "$results.failure"
  fi
  exit 1
fi
if grep -qx "passed $step" "$results"; then
  echo "passed"
  exit 0
fi
if grep -qx "running $step" "$results"; then
  echo "FAIL: the session stopped in this step without a verdict (killed, or out of time)"
  exit 1
fi
if grep -q '^failed ' "$results"; then
  echo "not reached: $(grep -m1 '^failed ' "$results")"
  exit 77
fi
echo "FAIL: the session never reached this step and no step before it failed"
exit 1
