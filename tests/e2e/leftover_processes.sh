#!/usr/bin/env bash
# Usage: tests/e2e/leftover_processes.sh MARK
# Lists every process whose environment holds SORAZUMI_TEST_RUN=MARK, the mark
# a test run gives everything it starts, and exits 1 when there is one. Other
# runs' processes carry other marks and are left out; so are this script and
# its callers, which carry the mark themselves.
set -u
mark=${1:?usage: leftover_processes.sh MARK}
unset SORAZUMI_TEST_RUN # the commands this script runs are not the run's

declare -A callers=()
pid=$$
while [[ $pid =~ ^[0-9]+$ && $pid -gt 1 ]]; do
  callers[$pid]=1
  stat=$(< "/proc/$pid/stat") || break
  # pid (name) state ppid ...: the name may hold spaces and parentheses.
  read -r _ pid _ <<< "${stat##*) }"
done

left=0
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  [[ -n ${callers[$pid]:-} ]] && continue
  # Unreadable (another user's) or gone meanwhile: not this run's to judge.
  if grep -qzxF "SORAZUMI_TEST_RUN=$mark" "$dir/environ" 2> /dev/null; then
    command=$(tr '\0' ' ' < "$dir/cmdline" 2> /dev/null)
    echo "still running: pid $pid: ${command:-(gone)}" >&2
    left=$((left + 1))
  fi
done
if [[ $left -gt 0 ]]; then
  echo "$left process(es) of the test run $mark are still running" >&2
  exit 1
fi
exit 0
