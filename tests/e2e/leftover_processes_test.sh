#!/usr/bin/env bash
# Usage: tests/e2e/leftover_processes_test.sh
# The check at the end of the test command: it fails on a process of its run
# that is still there, and only on those.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$here/leftover_processes.sh
mark="leftover-test-$$-$RANDOM"
other="another-run-$$-$RANDOM"
failures=0
pids=()
trap 'kill "${pids[@]}" 2> /dev/null' EXIT

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Runs the check for MARK with the environment given; sets status and output.
run_check() {
  output=$(env "$@" "$check" "$mark" 2>&1)
  status=$?
}

# Nothing of the run is left: the check passes, though it and its caller carry the mark.
run_check SORAZUMI_TEST_RUN="$mark"
[[ $status -eq 0 ]] || fail "nothing left, yet status $status: $output"

# A daemon of the run, in a session of its own as a bus daemon makes it.
SORAZUMI_TEST_RUN="$mark" setsid sleep 600 &
planted=$!
pids+=("$planted")
# Another developer's run at the same time.
SORAZUMI_TEST_RUN="$other" sleep 600 &
neighbour=$!
pids+=("$neighbour")
# Both run once their environments show their marks.
for started in "$planted:$mark" "$neighbour:$other"; do
  p=${started%%:*}
  until grep -qzxF "SORAZUMI_TEST_RUN=${started#*:}" "/proc/$p/environ" 2> /dev/null; do
    kill -0 "$p" 2> /dev/null || { fail "sleep $p did not start"; break; }
    sleep 0.05
  done
done

run_check SORAZUMI_TEST_RUN="$mark"
[[ $status -eq 1 ]] || fail "a process of the run is left, yet status $status: $output"
[[ $output == *"pid $planted:"*sleep* ]] || fail "the leftover is not named: $output"
[[ $output != *"pid $neighbour:"* ]] || fail "another run's process is named: $output"

# The leftover ends: only the neighbour's process is still there.
kill "$planted"
wait "$planted" 2> /dev/null
run_check
[[ $status -eq 0 ]] || fail "another run's process fails the check: $output"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the check finds this run's leftovers and no one else's"
