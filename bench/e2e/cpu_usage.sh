#!/usr/bin/env bash
# CPU cost of the saver over one whole display cycle, against xscreensaver's
# noseguy hack as a yardstick, each on a fresh Xvfb 1920x1080. Both run over
# the same seconds, so that they see the same load on the machine.
#   bench/e2e/cpu_usage.sh BUILD_DIR [SECONDS [WORDS.txt]]
# WORDS.txt (UTF-8, a saying a line) replaces the sample word list, to measure
# the largest sayings.
# Prints percent of one core for the program and for its X server, the ratio,
# and the saver's peak resident memory.
set -euo pipefail

build=${1:?usage: cpu_usage.sh BUILD_DIR [SECONDS [WORDS.txt]]}
seconds=${2:-40}  # a cycle is about 33.3 s plus the hold
words=${3:-}
noseguy=/usr/libexec/xscreensaver/noseguy

for tool in Xvfb openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -x $noseguy ]] || { echo "missing $noseguy (xscreensaver-data-extra)" >&2; exit 1; }
[[ -x $build/sorazumi && -f $build/Sorazumi ]] || { echo "build $build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Time a process has run on a CPU, all its threads, in nanoseconds.
cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Starts Xvfb on a free display; sets display and xvfb_pid.
start_xvfb() {
  local fifo=$work/displayfd.$RANDOM
  mkfifo "$fifo"
  Xvfb -screen 0 1920x1080x24 -nolisten tcp -noreset -displayfd 3 3>"$fifo" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  read -r -t 20 number <"$fifo"
  display=":$number"
}

start_openbox() {
  cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>1</number></desktops>
</openbox_config>
XML
  DISPLAY=$display HOME=$work XDG_CONFIG_HOME=$work \
    openbox --config-file "$work/rc.xml" --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=("$!")
  for _ in $(seq 200); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.05
  done
  echo "openbox did not start" >&2
  exit 1
}

wait_for_window() {  # display title
  for _ in $(seq 200); do
    DISPLAY=$1 xwininfo -name "$2" >/dev/null 2>&1 && return
    sleep 0.05
  done
  echo "no window titled $2" >&2
  exit 1
}

# Percent of one core a process used between two readings.
percent() {  # ns_before ns_after
  awk -v a="$1" -v b="$2" -v d="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / 1e9 / d }'
}

# The saver, installed alone with its word list, with openbox running.
mkdir -p "$work/install" "$work/home" "$work/config"
cp "$build/sorazumi" "$build/Sorazumi" "$work/install/"
if [[ -n $words ]]; then "$build/make_word_list" "$words" "$work/install/Sorazumi"; fi
start_xvfb
start_openbox
(cd "$work/install" && DISPLAY=$display HOME=$work/home XDG_CONFIG_HOME=$work/config \
  exec ./sorazumi /s >"$work/saver.log" 2>&1) &
saver_pid=$!
pids+=("$saver_pid")
wait_for_window "$display" Sorazumi
saver_xvfb=$xvfb_pid

# The yardstick on a server of its own, drawing on the root window.
start_xvfb
DISPLAY=$display "$noseguy" -root >"$work/noseguy.log" 2>&1 &
nose_pid=$!
pids+=("$nose_pid")
nose_xvfb=$xvfb_pid
sleep 1

declare -A before after
for pid in "$saver_pid" "$saver_xvfb" "$nose_pid" "$nose_xvfb"; do before[$pid]=$(cpu_ns "$pid"); done
sleep "$seconds"
for pid in "$saver_pid" "$saver_xvfb" "$nose_pid" "$nose_xvfb"; do after[$pid]=$(cpu_ns "$pid"); done
saver_hwm=$(awk '/VmHWM/ { print $2, $3 }' "/proc/$saver_pid/status")
saver_cpu=$(percent "${before[$saver_pid]}" "${after[$saver_pid]}")
saver_x_cpu=$(percent "${before[$saver_xvfb]}" "${after[$saver_xvfb]}")
nose_cpu=$(percent "${before[$nose_pid]}" "${after[$nose_pid]}")
nose_x_cpu=$(percent "${before[$nose_xvfb]}" "${after[$nose_xvfb]}")

echo "window: ${seconds} s on Xvfb 1920x1080"
echo "sorazumi /s (openbox): ${saver_cpu}% of a core, its Xvfb ${saver_x_cpu}%"
echo "noseguy -root:         ${nose_cpu}% of a core, its Xvfb ${nose_x_cpu}%"
awk -v a="$saver_cpu" -v b="$saver_x_cpu" -v c="$nose_cpu" -v d="$nose_x_cpu" 'BEGIN {
  if (c > 0) printf "ratio sorazumi / noseguy: %.2f (program), ", a / c; else printf "ratio: noseguy used no CPU, ";
  if (c + d > 0) printf "%.2f (program + server)\n", (a + b) / (c + d); else print "";
}'
echo "sorazumi peak RSS (VmHWM): $saver_hwm"
