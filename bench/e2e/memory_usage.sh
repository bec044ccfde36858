#!/usr/bin/env bash
# Memory of the saver and the settings dialog against xscreensaver's noseguy,
# each on a fresh Xvfb of the same size, and of the saver natively on a
# headless sway: resident (RSS, and its peak so far) and proportional (PSS)
# size once each shows, and whether any of them mapped an OpenGL stack.
#   bench/e2e/memory_usage.sh [--screen WxH] [--warmup N] BUILD_DIR
# The last lines are "saver_rss_kb=N" and "ratio_pss=R" (saver on X11 /
# noseguy) for scripts.
set -euo pipefail

screen=1920x1080
warmup=8
while [[ $# -gt 0 ]]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:?usage: memory_usage.sh [--screen WxH] [--warmup N] BUILD_DIR}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "--screen wants WxH, not $screen" >&2; exit 2; }
noseguy=/usr/libexec/xscreensaver/noseguy
for tool in Xvfb xwininfo sway unshare; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -x $noseguy ]] || { echo "missing $noseguy (xscreensaver-data-extra)" >&2; exit 1; }
[[ -x $build/sorazumi && -f $build/Sorazumi ]] || { echo "build $build first" >&2; exit 1; }

# shellcheck source=bench/e2e/process_groups.sh
source "$(dirname "$0")/process_groups.sh"
until_ok() {
  for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return; sleep 0.05; done
  echo "timed out waiting for: $*" >&2
  exit 1
}

start_xvfb() {  # sets display
  local fifo=$work/displayfd.$RANDOM
  mkfifo "$fifo"
  setsid Xvfb -screen 0 "${screen}x24" -nolisten tcp -noreset -displayfd 3 3>"$fifo" \
    >/dev/null 2>&1 &
  groups+=("$!")
  read -r -t 20 number <"$fifo"
  display=":$number"
}

start_program() {  # name args env... : sets pid
  local dir=$work/$1 arg=$2
  shift 2
  mkdir -p "$dir/home" "$dir/config"
  cp "$build/sorazumi" "$build/Sorazumi" "$dir/"
  (cd "$dir" && exec setsid env -i PATH="$PATH" LANG=C.UTF-8 HOME="$dir/home" \
    XDG_CONFIG_HOME="$dir/config" NO_AT_BRIDGE=1 "$@" ./sorazumi "$arg" >"$dir/log" 2>&1) &
  pid=$!
  groups+=("$pid")
}

# A headless sway; sets sway_env.
start_sway() {
  local dir=$work/sway
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s position 0 0\n' "$screen" >"$dir/config"
  local -a run=(sway -c "$dir/config")
  [[ $(id -u) == 0 ]] && run=(unshare --user --map-user=1000 --map-group=1000 "${run[@]}")
  XDG_RUNTIME_DIR=$dir/runtime WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 setsid "${run[@]}" >"$dir/log" 2>&1 &
  groups+=("$!")
  until_ok test -S "$dir/runtime/wayland-1"
  sway_env=(XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=wayland-1)
}

start_xvfb
start_program saver /s DISPLAY="$display"
saver=$pid saver_display=$display
start_xvfb
start_program dialog /c DISPLAY="$display"
dialog=$pid dialog_display=$display
start_xvfb
DISPLAY=$display setsid "$noseguy" -root >/dev/null 2>&1 &
nose=$!
groups+=("$nose")
start_sway
start_program native /s "${sway_env[@]}"
native=$pid
until_ok env DISPLAY="$saver_display" xwininfo -name Sorazumi
until_ok env DISPLAY="$dialog_display" xwininfo -name 設定
sleep "$warmup"  # the fade under way: its pictures made

kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/${3:-smaps_rollup}"; }
gl() {
  if grep -qE 'libGL|libEGL|libLLVM|_dri\.so' "/proc/$1/maps"; then echo "a GL stack mapped"; else echo "no GL"; fi
}
report() {  # label pid
  kill -0 "$2" 2>/dev/null || { echo "$1 ended early" >&2; cat "$work"/*/log >&2; exit 1; }
  printf '%-32s RSS %6d kB (peak %6d kB), PSS %6d kB, %s\n' "$1:" "$(kb "$2" Rss)" \
    "$(kb "$2" VmHWM status)" "$(kb "$2" Pss)" "$(gl "$2")"
}
echo "every screen $screen, ${warmup} s after each showed"
report "sorazumi /s on Xvfb" "$saver"
report "sorazumi /s natively on sway" "$native"
report "sorazumi /c on Xvfb" "$dialog"
report "noseguy -root on Xvfb" "$nose"
awk -v a="$(kb "$saver" Rss)" -v b="$(kb "$nose" Rss)" -v c="$(kb "$saver" Pss)" \
  -v d="$(kb "$nose" Pss)" -v n="$(kb "$native" Rss)" 'BEGIN {
  printf "ratio sorazumi /s / noseguy: RSS %.3f, PSS %.3f\n", a / b, c / d;
  printf "saver_rss_kb=%d\nnative_rss_kb=%d\nratio_pss=%.4f\n", a, n, c / d;
}'
