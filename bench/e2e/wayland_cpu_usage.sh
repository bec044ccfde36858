#!/usr/bin/env bash
# CPU cost of the saver on Wayland, each saying on its own (a word list of
# that one saying, so that no random pick decides what is measured), with
# everything of a run measured over the same seconds:
#  - natively, on each compositor asked for: the saver and the compositor;
#  - the X way (GDK_BACKEND=x11) on another instance of the same compositor:
#    the saver, its XWayland and the compositor;
#  - xscreensaver's noseguy and its Xvfb of the same size, the yardstick.
#   bench/e2e/wayland_cpu_usage.sh [options] BUILD_DIR
#     --seconds N          how long to measure (default 40: a cycle is 33.3 s plus the hold)
#     --warmup N           seconds after the start before measuring (default 5)
#     --screen WxH         every screen and output (default 1920x1080)
#     --compositors LIST   of sway and kwin, comma-separated (default sway,kwin)
#     --long               the saying of three columns of 12 characters at 72 points
#     --words FILE         UTF-8, a saying a line: each measured in turn
# Without --long or --words, each saying of the sample word list in turn.
# Prints percent of one core for each program with its servers, then the
# ratios, divided from the unrounded times; the last lines give the highest
# ratio over the sayings, "worst_native_to_xway_<compositor>=R" and
# "worst_native_to_noseguy_<compositor>=R", for scripts.
set -euo pipefail

seconds=40
warmup=5
screen=1920x1080
compositors=sway,kwin
long=0
words=
while [[ $# -gt 0 ]]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --compositors) compositors=$2; shift 2 ;;
    --long) long=1; shift ;;
    --words) words=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:?usage: wayland_cpu_usage.sh [options] BUILD_DIR}
[[ $screen =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "--screen wants WxH, not $screen" >&2; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
IFS=, read -r -a kinds <<<"$compositors"
noseguy=/usr/libexec/xscreensaver/noseguy

for tool in Xvfb xwininfo iconv; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
for kind in "${kinds[@]}"; do
  case $kind in
    sway) for tool in sway swaymsg unshare; do
        command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
      done ;;
    kwin) for tool in kwin_wayland dbus-run-session; do
        command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
      done ;;
    *) echo "no compositor $kind (sway or kwin)" >&2; exit 2 ;;
  esac
done
[[ -x $noseguy ]] || { echo "missing $noseguy (xscreensaver-data-extra)" >&2; exit 1; }
[[ -x $build/sorazumi && -f $build/Sorazumi && -x $build/make_word_list ]] ||
  { echo "build $build first" >&2; exit 1; }

# shellcheck source=bench/e2e/process_groups.sh
source "$(dirname "$0")/process_groups.sh"
end_groups() {
  cleanup_groups=("${groups[@]}")
  for g in "${cleanup_groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for g in "${cleanup_groups[@]}"; do
    for _ in $(seq 100); do kill -0 -- "-$g" 2>/dev/null || break; sleep 0.05; done
    kill -KILL -- "-$g" 2>/dev/null || true
  done
  groups=()
}

cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
until_ok() {  # what tries... : retries a check for up to 30 s
  for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return; sleep 0.05; done
  echo "timed out waiting for: $*" >&2
  exit 1
}

# KWin refuses to run under another name, and the installed binary carries
# file capabilities that a container refuses: a plain copy of it.
if [[ " ${kinds[*]} " == *" kwin "* ]]; then
  mkdir -p "$work/kwin-bin"
  cp "$(command -v kwin_wayland)" "$work/kwin-bin/kwin_wayland"
fi

# A headless compositor in its own runtime folder; sets comp_pid (its
# process group), comp_main (the compositor itself), comp_env and, with an
# X server, comp_display.
start_compositor() {  # kind name xwayland(0|1)
  local kind=$1 dir=$work/$2
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  comp_display=
  if [[ $kind == sway ]]; then
    {
      echo "xwayland $([[ $3 == 1 ]] && echo enable || echo disable)"
      echo "output HEADLESS-1 resolution $screen position 0 0"
      [[ $3 == 1 ]] && echo "exec echo \$DISPLAY > $dir/display.tmp && mv $dir/display.tmp $dir/display"
    } >"$dir/config"
    local -a run=(sway -c "$dir/config")
    [[ $(id -u) == 0 ]] && run=(unshare --user --map-user=1000 --map-group=1000 "${run[@]}")
    XDG_RUNTIME_DIR=$dir/runtime WLR_BACKENDS=headless WLR_RENDERER=pixman \
      WLR_LIBINPUT_NO_DEVICES=1 setsid "${run[@]}" >"$dir/log" 2>&1 &
    comp_pid=$!
    groups+=("$comp_pid")
    until_ok test -S "$dir/runtime/wayland-1"
    until_ok env XDG_RUNTIME_DIR="$dir/runtime" swaymsg -s "$(ls "$dir"/runtime/sway-ipc.*)" -t get_outputs
    comp_main=$(pgrep -g "$comp_pid" -x sway | head -1)
    comp_env=(XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=wayland-1)
  else
    local -a run=("$work/kwin-bin/kwin_wayland" --virtual --width "$width" --height "$height"
      --output-count 1 --socket wayland-kwin --no-lockscreen --no-global-shortcuts --no-kactivities)
    [[ $3 == 1 ]] && run+=(--xwayland "sh -c 'echo \$DISPLAY > $dir/display.tmp && mv $dir/display.tmp $dir/display'")
    XDG_RUNTIME_DIR=$dir/runtime setsid dbus-run-session -- "${run[@]}" >"$dir/log" 2>&1 &
    comp_pid=$!
    groups+=("$comp_pid")
    until_ok test -S "$dir/runtime/wayland-kwin"
    comp_main=$(pgrep -g "$comp_pid" -x kwin_wayland | head -1)
    comp_env=(XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=wayland-kwin)
  fi
  [[ -n $comp_main ]] || { echo "no $kind under group $comp_pid" >&2; cat "$dir/log" >&2; exit 1; }
  if [[ $3 == 1 ]]; then
    until_ok test -s "$dir/display"
    comp_display=$(cat "$dir/display")
  fi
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

# The saver in a folder of its own with a word list of one saying.
start_saver() {  # folder saying-file env...
  local dir=$1 list=$2
  shift 2
  mkdir -p "$dir/install" "$dir/home" "$dir/config/ZUV"
  cp "$build/sorazumi" "$dir/install/"
  "$build/make_word_list" "$list" "$dir/install/Sorazumi"
  [[ -n $fontsize ]] && printf '[tate]\nfontsize=%s\n' "$fontsize" >"$dir/config/ZUV/settings.ini"
  (cd "$dir/install" && exec setsid env -i PATH="$PATH" LANG=C.UTF-8 HOME="$dir/home" \
    XDG_CONFIG_HOME="$dir/config" NO_AT_BRIDGE=1 "$@" ./sorazumi /s >"$dir/log" 2>&1) &
  saver_pid=$!
  groups+=("$saver_pid")
}

# The sayings to measure, one a line.
fontsize=
if [[ $long == 1 ]]; then
  line=一二三四五六七八九十百千
  echo "$line→$line→$line" >"$work/sayings"
  fontsize=72
elif [[ -n $words ]]; then
  grep -v '^$' "$words" >"$work/sayings"
else
  iconv -f CP932 -t UTF-8 "$build/Sorazumi" | tr -d '\r' | sed -n '2,$ s/^"\(.*\)"$/\1/p' \
    >"$work/sayings"
fi
mapfile -t sayings <"$work/sayings"
[[ ${#sayings[@]} -gt 0 ]] || { echo "no sayings to measure" >&2; exit 1; }

declare -A worst_xway worst_nose
echo "every screen ${screen}; each saying measured ${seconds} s after ${warmup} s"
for n in "${!sayings[@]}"; do
  round_dir=$work/run-$n
  mkdir -p "$round_dir"
  printf '%s\n' "${sayings[$n]}" >"$round_dir/saying.txt"
  started=$(date +%s.%N)
  declare -A native_saver=() native_comp=() xway_saver=() xway_x=() xway_comp=()
  for kind in "${kinds[@]}"; do
    start_compositor "$kind" "run-$n/$kind-native" 0
    native_comp[$kind]=$comp_main
    start_saver "$round_dir/$kind-native-saver" "$round_dir/saying.txt" "${comp_env[@]}"
    native_saver[$kind]=$saver_pid
    start_compositor "$kind" "run-$n/$kind-xway" 1
    xway_comp[$kind]=$comp_main
    start_saver "$round_dir/$kind-xway-saver" "$round_dir/saying.txt" "${comp_env[@]}" \
      DISPLAY="$comp_display" GDK_BACKEND=x11
    xway_saver[$kind]=$saver_pid
    until_ok env DISPLAY="$comp_display" xwininfo -name Sorazumi
    # Some compositors start their X server for the first X client only.
    xway_x[$kind]=$(pgrep -g "$comp_pid" -x Xwayland | head -1)
    [[ -n ${xway_x[$kind]} ]] || { echo "no Xwayland under $kind $comp_pid" >&2; exit 1; }
  done
  start_xvfb
  nose_xvfb=$xvfb_pid
  DISPLAY=$display setsid "$noseguy" -root >"$round_dir/noseguy.log" 2>&1 &
  nose_pid=$!
  groups+=("$nose_pid")

  left=$(awk -v s="$started" -v n="$(date +%s.%N)" -v w="$warmup" 'BEGIN { d = s + w - n; print (d > 0 ? d : 0) }')
  sleep "$left"
  measured=("$nose_pid" "$nose_xvfb")
  for kind in "${kinds[@]}"; do
    measured+=("${native_saver[$kind]}" "${native_comp[$kind]}" "${xway_saver[$kind]}"
      "${xway_x[$kind]}" "${xway_comp[$kind]}")
  done
  declare -A before=() after=()
  for pid in "${measured[@]}"; do before[$pid]=$(cpu_ns "$pid"); done
  t0=$(date +%s%N)
  sleep "$seconds"
  for pid in "${measured[@]}"; do after[$pid]=$(cpu_ns "$pid"); done
  t1=$(date +%s%N)
  for kind in "${kinds[@]}"; do
    for pid in "${native_saver[$kind]}" "${xway_saver[$kind]}"; do
      kill -0 "$pid" 2>/dev/null || { echo "a saver ended early:" >&2; cat "$round_dir"/*/log >&2; exit 1; }
    done
  done
  ns() { echo $((${after[$1]} - ${before[$1]})); }
  pct() { awk -v a="$1" -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * a / t }'; }
  nose=$(($(ns "$nose_pid") + $(ns "$nose_xvfb")))
  echo "saying $((n + 1)) of ${#sayings[@]}: ${sayings[$n]}"
  echo "  noseguy -root + its Xvfb: $(pct "$nose")% of a core (noseguy $(pct "$(ns "$nose_pid")")%, Xvfb $(pct "$(ns "$nose_xvfb")")%)"
  for kind in "${kinds[@]}"; do
    ns_saver=$(ns "${native_saver[$kind]}") ns_comp=$(ns "${native_comp[$kind]}")
    xs=$(ns "${xway_saver[$kind]}") xx=$(ns "${xway_x[$kind]}") xc=$(ns "${xway_comp[$kind]}")
    native=$((ns_saver + ns_comp)) xway=$((xs + xx + xc))
    echo "  $kind natively: $(pct "$native")% (saver $(pct "$ns_saver")%, $kind $(pct "$ns_comp")%)"
    echo "  $kind the X way: $(pct "$xway")% (saver $(pct "$xs")%, Xwayland $(pct "$xx")%, $kind $(pct "$xc")%)"
    r_x=$(awk -v a="$native" -v b="$xway" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print "inf" }')
    r_n=$(awk -v a="$native" -v b="$nose" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print "inf" }')
    echo "  $kind ratio native / X way: $r_x; native / (noseguy + Xvfb): $r_n"
    worst_xway[$kind]=$(awk -v a="$r_x" -v b="${worst_xway[$kind]:-0}" 'BEGIN { print (a > b ? a : b) }')
    worst_nose[$kind]=$(awk -v a="$r_n" -v b="${worst_nose[$kind]:-0}" 'BEGIN { print (a > b ? a : b) }')
  done
  end_groups
done
for kind in "${kinds[@]}"; do
  echo "worst_native_to_xway_$kind=${worst_xway[$kind]}"
  echo "worst_native_to_noseguy_$kind=${worst_nose[$kind]}"
done
