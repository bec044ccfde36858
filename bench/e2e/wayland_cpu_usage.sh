#!/usr/bin/env bash
# CPU cost of the saver on Wayland, all measured over the same seconds:
#  - natively on a headless sway (the saver and the compositor) against
#    xscreensaver's noseguy and its Xvfb of the same size, the yardstick;
#  - an idle sway of the same size, to tell the compositor's own share;
#  - the X way (GDK_BACKEND=x11) on sway's XWayland (the saver, XWayland and
#    sway) against the same saver on a plain Xvfb of the same size.
#   bench/e2e/wayland_cpu_usage.sh [options] BUILD_DIR
#     --seconds N     how long to measure (default 40: a cycle is 33.3 s plus the hold)
#     --warmup N      seconds after the start before measuring (default 5)
#     --screen WxH    every screen and output (default 1920x1080)
# Prints percent of one core for each process and the ratios; the last lines
# are "ratio_native=R" and "ratio_xwayland=R" for scripts.
set -euo pipefail

seconds=40
warmup=5
screen=1920x1080
while [[ $# -gt 0 ]]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:?usage: wayland_cpu_usage.sh [options] BUILD_DIR}
[[ $screen =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "--screen wants WxH, not $screen" >&2; exit 2; }
noseguy=/usr/libexec/xscreensaver/noseguy

for tool in sway swaymsg Xvfb xwininfo unshare; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -x $noseguy ]] || { echo "missing $noseguy (xscreensaver-data-extra)" >&2; exit 1; }
[[ -x $build/sorazumi && -f $build/Sorazumi ]] || { echo "build $build first" >&2; exit 1; }

work=$(mktemp -d)
groups=()
cleanup() {
  # Each compositor, server and program runs in a process group of its own.
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  sleep 0.2
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
percent() {  # ns_before ns_after
  awk -v a="$1" -v b="$2" -v d="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / 1e9 / d }'
}
until_ok() {  # what tries... : retries a check for up to 20 s
  for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return; sleep 0.05; done
  echo "timed out waiting for: $*" >&2
  exit 1
}

# A headless sway in its own runtime folder; sets sway_pid, runtime, sway_env.
start_sway() {  # name xwayland(0|1)
  local dir=$work/sway-$1
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  {
    echo "xwayland $([[ $2 == 1 ]] && echo enable || echo disable)"
    echo "output HEADLESS-1 resolution $screen position 0 0"
    [[ $2 == 1 ]] && echo "exec echo \$DISPLAY > $dir/display.tmp && mv $dir/display.tmp $dir/display"
  } >"$dir/config"
  local -a run=(sway -c "$dir/config")
  [[ $(id -u) == 0 ]] && run=(unshare --user --map-user=1000 --map-group=1000 "${run[@]}")
  XDG_RUNTIME_DIR=$dir/runtime WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 setsid "${run[@]}" >"$dir/sway.log" 2>&1 &
  sway_pid=$!
  groups+=("$sway_pid")
  runtime=$dir/runtime
  until_ok test -S "$runtime/wayland-1"
  until_ok env XDG_RUNTIME_DIR="$runtime" swaymsg -s "$(ls "$runtime"/sway-ipc.*)" -t get_outputs
  sway_env=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1)
}

start_xvfb() {  # sets display, xvfb_pid
  local fifo=$work/displayfd.$RANDOM
  mkfifo "$fifo"
  setsid Xvfb -screen 0 "${screen}x24" -nolisten tcp -noreset -displayfd 3 3>"$fifo" \
    >"$work/xvfb.$RANDOM.log" 2>&1 &
  xvfb_pid=$!
  groups+=("$xvfb_pid")
  read -r -t 20 number <"$fifo"
  display=":$number"
}

install_saver() {  # folder
  mkdir -p "$1/install" "$1/home" "$1/config"
  cp "$build/sorazumi" "$build/Sorazumi" "$1/install/"
}

start_saver() {  # folder log env...
  local dir=$1 log=$2
  shift 2
  (cd "$dir/install" && exec setsid env -i PATH="$PATH" LANG=C.UTF-8 HOME="$dir/home" \
    XDG_CONFIG_HOME="$dir/config" "$@" ./sorazumi /s >"$log" 2>&1) &
  saver_pid=$!
  groups+=("$saver_pid")
}

started=$(date +%s.%N)

# Natively on sway.
start_sway native 0
native_sway=$sway_pid
install_saver "$work/native"
start_saver "$work/native" "$work/native.log" "${sway_env[@]}"
native_saver=$saver_pid

# An idle sway.
start_sway idle 0
idle_sway=$sway_pid

# noseguy and its Xvfb.
start_xvfb
nose_xvfb=$xvfb_pid
DISPLAY=$display setsid "$noseguy" -root >"$work/noseguy.log" 2>&1 &
nose_pid=$!
groups+=("$nose_pid")

# The X way on sway's XWayland.
start_sway xway 1
xway_sway=$sway_pid
until_ok test -s "$work/sway-xway/display"
xway_display=$(cat "$work/sway-xway/display")
install_saver "$work/xway"
start_saver "$work/xway" "$work/xway.log" "${sway_env[@]}" DISPLAY="$xway_display" GDK_BACKEND=x11
xway_saver=$saver_pid
until_ok env DISPLAY="$xway_display" xwininfo -name Sorazumi
xwayland=$(pgrep -g "$xway_sway" -x Xwayland | head -1)
[[ -n $xwayland ]] || { echo "no Xwayland under sway $xway_sway" >&2; exit 1; }

# The same saver on a plain Xvfb.
start_xvfb
plain_xvfb=$xvfb_pid
install_saver "$work/plain"
start_saver "$work/plain" "$work/plain.log" DISPLAY="$display"
plain_saver=$saver_pid
until_ok env DISPLAY="$display" xwininfo -name Sorazumi

left=$(awk -v s="$started" -v n="$(date +%s.%N)" -v w="$warmup" 'BEGIN { d = s + w - n; print (d > 0 ? d : 0) }')
sleep "$left"

measured=("$native_saver" "$native_sway" "$idle_sway" "$nose_pid" "$nose_xvfb" "$xway_saver"
  "$xwayland" "$xway_sway" "$plain_saver" "$plain_xvfb")
declare -A before after
for pid in "${measured[@]}"; do before[$pid]=$(cpu_ns "$pid"); done
sleep "$seconds"
for pid in "${measured[@]}"; do after[$pid]=$(cpu_ns "$pid"); done
for pid in "$native_saver" "$xway_saver" "$plain_saver"; do
  kill -0 "$pid" 2>/dev/null || { echo "a saver ended early:" >&2; cat "$work"/*.log >&2; exit 1; }
done
p() { percent "${before[$1]}" "${after[$1]}"; }

echo "window: ${seconds} s after ${warmup} s, every screen ${screen}"
echo "sorazumi /s natively on sway: $(p "$native_saver")% of a core, sway $(p "$native_sway")%"
echo "idle sway:                    $(p "$idle_sway")%"
echo "noseguy -root:                $(p "$nose_pid")%, its Xvfb $(p "$nose_xvfb")%"
echo "sorazumi /s on sway's XWayland: $(p "$xway_saver")%, Xwayland $(p "$xwayland")%, sway $(p "$xway_sway")%"
echo "sorazumi /s on a plain Xvfb:    $(p "$plain_saver")%, its Xvfb $(p "$plain_xvfb")%"
awk -v s="$(p "$native_saver")" -v c="$(p "$native_sway")" -v i="$(p "$idle_sway")" \
  -v n="$(p "$nose_pid")" -v nx="$(p "$nose_xvfb")" -v xs="$(p "$xway_saver")" \
  -v xw="$(p "$xwayland")" -v xc="$(p "$xway_sway")" -v ps="$(p "$plain_saver")" \
  -v px="$(p "$plain_xvfb")" 'BEGIN {
  if (n + nx > 0) printf "ratio (sorazumi + sway) / (noseguy + Xvfb): %.3f; less the idle sway: %.3f\n", (s + c) / (n + nx), (s + c - i) / (n + nx);
  if (ps > 0) printf "ratio sorazumi on XWayland / on Xvfb: %.3f (program), ", xs / ps;
  if (ps + px > 0) printf "%.3f (program + servers)\n", (xs + xw + xc) / (ps + px);
  if (n + nx > 0) printf "ratio_native=%.4f\n", (s + c) / (n + nx);
  if (ps > 0) printf "ratio_xwayland=%.4f\n", xs / ps;
}'
