# Sourced by the benchmark scripts: a work folder, and the process groups of
# what they start (each compositor, server and program runs in a group of its
# own), all ended and removed when the script exits.
# shellcheck shell=bash

work=$(mktemp -d)
groups=()
cleanup() {
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  sleep 0.2
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
