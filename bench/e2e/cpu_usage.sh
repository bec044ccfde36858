#!/usr/bin/env bash
# CPU cost of the saver against xscreensaver's noseguy hack as a yardstick,
# each with a fresh Xvfb of its own. Both start together and are measured over
# the same seconds once the start-up is behind them, so that they see the same
# load on the machine.
#   bench/e2e/cpu_usage.sh [options] BUILD_DIR
#     --seconds N     how long to measure (default 40: a cycle is 33.3 s plus the hold)
#     --warmup N      seconds after the start before measuring (default 5)
#     --screen WxH    the servers' screen (default 1920x1080)
#     --words FILE    UTF-8, a saying a line, instead of the sample word list
#     --fontsize PT   the display font's size in points (default: the saver's own)
#     --long          sayings of three columns of 12 characters at 72 points
# Prints percent of one core for each program and its X server, the ratios, and
# the saver's peak resident memory; the last line is "ratio_total=R" for scripts.
set -euo pipefail

seconds=40
warmup=5
screen=1920x1080
words=
fontsize=
long=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --words) words=$2; shift 2 ;;
    --fontsize) fontsize=$2; shift 2 ;;
    --long) long=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:?usage: cpu_usage.sh [options] BUILD_DIR}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "--screen wants WxH, not $screen" >&2; exit 2; }
noseguy=/usr/libexec/xscreensaver/noseguy

for tool in Xvfb openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -x $noseguy ]] || { echo "missing $noseguy (xscreensaver-data-extra)" >&2; exit 1; }
[[ -x $build/sorazumi && -f $build/Sorazumi && -x $build/make_word_list ]] ||
  { echo "build $build first" >&2; exit 1; }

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
  Xvfb -screen 0 "${screen}x24" -nolisten tcp -noreset -displayfd 3 3>"$fifo" \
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
mkdir -p "$work/install" "$work/home" "$work/config/ZUV"
cp "$build/sorazumi" "$work/install/"
if [[ $long == 1 ]]; then
  # Three lines of 12 full-width characters: three columns, each as high as
  # 12 characters of the font.
  line=一二三四五六七八九十百千
  for _ in 1 2 3; do echo "$line→$line→$line"; done >"$work/long.txt"
  words=${words:-$work/long.txt}
  fontsize=${fontsize:-72}
fi
if [[ -n $words ]]; then
  "$build/make_word_list" "$words" "$work/install/Sorazumi"
else
  cp "$build/Sorazumi" "$work/install/"
fi
if [[ -n $fontsize ]]; then
  printf '[tate]\nfontsize=%s\n' "$fontsize" >"$work/config/ZUV/settings.ini"
fi

start_xvfb
saver_xvfb=$xvfb_pid
saver_display=$display
start_openbox
start_xvfb
nose_xvfb=$xvfb_pid
nose_display=$display

# Both start now; the same warm-up from here for both.
started=$(date +%s.%N)
(cd "$work/install" && DISPLAY=$saver_display HOME=$work/home XDG_CONFIG_HOME=$work/config \
  exec ./sorazumi /s >"$work/saver.log" 2>&1) &
saver_pid=$!
pids+=("$saver_pid")
DISPLAY=$nose_display "$noseguy" -root >"$work/noseguy.log" 2>&1 &
nose_pid=$!
pids+=("$nose_pid")
wait_for_window "$saver_display" Sorazumi
left=$(awk -v s="$started" -v n="$(date +%s.%N)" -v w="$warmup" 'BEGIN { d = s + w - n; print (d > 0 ? d : 0) }')
sleep "$left"

declare -A before after
for pid in "$saver_pid" "$saver_xvfb" "$nose_pid" "$nose_xvfb"; do before[$pid]=$(cpu_ns "$pid"); done
sleep "$seconds"
for pid in "$saver_pid" "$saver_xvfb" "$nose_pid" "$nose_xvfb"; do after[$pid]=$(cpu_ns "$pid"); done
kill -0 "$saver_pid" 2>/dev/null || { echo "the saver ended early:" >&2; cat "$work/saver.log" >&2; exit 1; }
saver_hwm=$(awk '/VmHWM/ { print $2, $3 }' "/proc/$saver_pid/status")
saver_cpu=$(percent "${before[$saver_pid]}" "${after[$saver_pid]}")
saver_x_cpu=$(percent "${before[$saver_xvfb]}" "${after[$saver_xvfb]}")
nose_cpu=$(percent "${before[$nose_pid]}" "${after[$nose_pid]}")
nose_x_cpu=$(percent "${before[$nose_xvfb]}" "${after[$nose_xvfb]}")

echo "window: ${seconds} s after ${warmup} s on Xvfb ${screen}${fontsize:+, ${fontsize} pt}${words:+, own word list}"
echo "sorazumi /s (openbox): ${saver_cpu}% of a core, its Xvfb ${saver_x_cpu}%"
echo "noseguy -root:         ${nose_cpu}% of a core, its Xvfb ${nose_x_cpu}%"
echo "sorazumi peak RSS (VmHWM): $saver_hwm"
# The ratios from the times themselves: rounded percentages would move them.
ns() { echo $((${after[$1]} - ${before[$1]})); }
awk -v a="$(ns "$saver_pid")" -v b="$(ns "$saver_xvfb")" -v c="$(ns "$nose_pid")" \
  -v d="$(ns "$nose_xvfb")" 'BEGIN {
  if (c > 0) printf "ratio sorazumi / noseguy: %.3f (program), ", a / c; else printf "ratio: noseguy used no CPU, ";
  if (c + d > 0) printf "%.3f (program + server)\n", (a + b) / (c + d); else print "";
  if (c + d > 0) printf "ratio_total=%.4f\n", (a + b) / (c + d);
}'
