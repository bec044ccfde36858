#!/usr/bin/env bash
# The saver at 3840x2160 (three columns at 72 points) against the cheapest
# exact fade step, side by side over the same seconds in each round: the
# floor moves with the machine's state by a quarter within minutes, so the
# floor is measured again and again while the saver's window runs, and the
# round sets the saver against the median of those. Prints each round and
# the medians.
#   bench/e2e/fade_floor_ratio.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: fade_floor_ratio.sh BUILD_DIR [ROUNDS]}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
floor_way="bytes: 8-px cells as a clip, 3 requests"

# Sets f (the cheapest way, ticks 15 ms apart) and p (the same 150 ms apart).
floor() {
  local out
  out=$("$here/fade_floor.sh" "$build" 3840x2160)
  f=$(awk -v w="  $floor_way" 'index($0, w) == 1 && substr($0, length(w) + 1) ~ /^ +[0-9.]+$/ { print $NF }' <<<"$out")
  p=$(awk -v w="  $floor_way, 150 ms apart" 'index($0, w) == 1 { print $NF }' <<<"$out")
}
saver() { "$here/cpu_usage.sh" --screen 3840x2160 --long "$build" | sed -n 's/^ratio_total=//p'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
floors=() paced=() savers=()
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$rounds"); do
  saver >"$work/saver" &
  saver_job=$!
  round_f=() round_p=()
  # Floors for as long as the saver measures (at least one).
  while :; do
    floor
    [[ -n $f && -n $p ]] || { echo "round $i: no floor figure (floor '$f', paced '$p')" >&2; exit 1; }
    round_f+=("$f") round_p+=("$p")
    kill -0 "$saver_job" 2>/dev/null || break
  done
  wait "$saver_job"
  s=$(cat "$work/saver")
  [[ -n $s ]] || { echo "round $i: no saver figure" >&2; exit 1; }
  f=$(echo "${round_f[*]}" | median) p=$(echo "${round_p[*]}" | median)
  floors+=("$f") paced+=("$p") savers+=("$s")
  echo "round $i: floor $f, paced floor $p (medians of ${#round_f[@]}), saver $s;" \
    "saver / floor $(ratio "$s" "$f"), saver / paced floor $(ratio "$s" "$p")"
done
mf=$(echo "${floors[*]}" | median)
mp=$(echo "${paced[*]}" | median)
ms=$(echo "${savers[*]}" | median)
echo "medians, as ratios to noseguy + its server: floor $mf, paced floor $mp, saver $ms"
echo "saver / floor: $(ratio "$ms" "$mf"); saver / paced floor: $(ratio "$ms" "$mp")"
