#!/usr/bin/env bash
# Runs fade_floor on a fresh Xvfb of the given size, and noseguy on another
# over the same seconds, so that each way's cost a tick can be set against the
# yardstick's: a fade tick comes every 150 ms.
#   bench/e2e/fade_floor.sh BUILD_DIR [WxH [FONT_PX]]
set -euo pipefail
build=${1:?usage: fade_floor.sh BUILD_DIR [WxH [FONT_PX]]}
screen=${2:-3840x2160}
font_px=${3:-96}
noseguy=/usr/libexec/xscreensaver/noseguy
work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {  # sets display and xvfb_pid
  local fifo=$work/fd.$RANDOM
  mkfifo "$fifo"
  Xvfb -screen 0 "${screen}x24" -nolisten tcp -noreset -displayfd 3 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  read -r -t 20 number <"$fifo"
  display=":$number"
}
cpu_ns() { local t=0 f; for f in /proc/"$1"/task/*/schedstat; do t=$((t + $(cut -d' ' -f1 "$f"))); done; echo $t; }

start_xvfb
floor_display=$display floor_xvfb=$xvfb_pid
start_xvfb
DISPLAY=$display "$noseguy" -root >/dev/null 2>&1 &
nose=$!
pids+=("$nose")
sleep 5
n0=$(( $(cpu_ns "$nose") + $(cpu_ns "$xvfb_pid") )); t0=$(date +%s%N)
DISPLAY=$floor_display "$build/bench/e2e/fade_floor" "$floor_xvfb" "${screen%x*}" "${screen#*x}" "$font_px" |
  tee "$work/out"
n1=$(( $(cpu_ns "$nose") + $(cpu_ns "$xvfb_pid") )); t1=$(date +%s%N)
nose_us=$(awk -v a="$n0" -v b="$n1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e3 / ((e - s) / 1e9) * 0.15 }')
echo "noseguy + its Xvfb over the same seconds: ${nose_us} us per 150 ms"
echo "as a ratio to it (server + client a tick / noseguy + server per 150 ms):"
sed -n 's/^\(.*\) server *\([0-9.]*\) us a tick, client *\([0-9.]*\) us$/\1|\2|\3/p' "$work/out" |
  awk -F'|' -v n="$nose_us" '{ printf "  %-62s %.3f\n", $1, ($2 + $3) / n }'
