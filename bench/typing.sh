#!/usr/bin/env bash
# CPU and page faults per typed memo key in the real program under Xvfb, all threads and
# repaints included, with card pages of 400x240 and of 1600x960, next to a bare Qt window
# holding only a memo box (bench/reference_memo) and a memo box set up like the program's
# (bench/reference_written_memo) typed the same way. Runs interleave the four; prints each
# run, the medians and the ratios to both memo boxes. Each start is typed two ways: KEYS
# keys appended, then KEYS keys alternating a letter and BackSpace.
#   bench/typing.sh build/Mosaiko [RUNS] [KEYS]      (goals: 1.4x and 1.6x the memo box)
source "$(dirname "$0")/../tests/e2e/lib.sh"
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(dirname "$E2E_PROGRAM")
RUNS=${2:-5}
KEYS=${3:-100}
source "$(dirname "$0")/typing_cards.sh"

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
faults() { awk '{ print $10 + $12 }' "/proc/$1/stat"; }
# Returns once the process has used under 1 ms of CPU in 0.3 s (the memo's cursor still
# blinks): the keys sent are all handled.
wait_idle() {
  local before after
  after=$(cpu_ns "$1")
  for ((i = 0; i < 100; i++)); do
    before=$after
    sleep 0.3
    after=$(cpu_ns "$1")
    ((after - before < 1000000)) && return 0
  done
  e2e_fail "process $1 did not become idle"
}

text=$(printf 'abcdefghij%.0s' $(seq $(((KEYS + 9) / 10))))
text=${text:0:KEYS}
alternating=()
for ((i = 0; i < KEYS; i++)); do
  ((i % 2)) && alternating+=(BackSpace) || alternating+=(x)
done

# Sends the measured keys and waits until the program has handled them; prints "<CPU us
# per key> <page faults per key>".
measure() {
  local pid=$1 cpu0 cpu1 pf0 pf1
  shift
  wait_idle "$pid"
  cpu0=$(cpu_ns "$pid") pf0=$(faults "$pid")
  "$@"
  wait_idle "$pid"
  cpu1=$(cpu_ns "$pid") pf1=$(faults "$pid")
  awk -v c=$((cpu1 - cpu0)) -v p=$((pf1 - pf0)) -v k="$KEYS" 'BEGIN { printf "%.0f %.1f\n", c / k / 1000, p / k }'
}

# One run: starts the program, clicks at ($2, $3) inside its window, types a few keys to
# warm up, then the measured keys both ways; prints "<appended> <alternating>", each as
# measure prints it.
one_run() {
  local program=$1 x=$2 y=$3 pid win
  read -r pid _ _ < <("$BUILD/bench/launch_mapped" "$program" 2>>"$E2E_TMP/program-typing.log") ||
    e2e_fail "$program did not show a window"
  e2e_track "$pid"
  win=$(timeout 5 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  [ -n "$win" ] || e2e_fail "no window of $program"
  xdotool windowactivate --sync "$win" mousemove --window "$win" "$x" "$y" click 1
  xdotool type --delay 40 'warm up '
  echo "$(measure "$pid" xdotool type --delay 40 "$text") $(measure "$pid" xdotool key --delay 40 "${alternating[@]}")"
  kill "$pid"
  e2e_wait_exit "$pid" 5 || kill -9 "$pid"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A cpu pf
programs=(bare written normal large)
for ((run = 1; run <= RUNS; run++)); do
  for what in "${programs[@]}"; do
    case $what in
      bare) result=$(one_run "$BUILD/bench/reference_memo" 150 48) ;;
      # Clicked at the end of its last line, as the program's memo is.
      written) result=$(one_run "$BUILD/bench/reference_written_memo" 150 48) ;;
      normal) result=$(one_run "$normal_app/Mosaiko" 250 622) ;;
      large) result=$(one_run "$large_app/Mosaiko" 250 622) ;;
    esac
    read -r c p ca pa <<<"$result"
    cpu[$what]+="$c " pf[$what]+="$p " cpu[$what-alt]+="$ca " pf[$what-alt]+="$pa "
    printf 'run %d %-6s %6d / %6d us CPU per key appended / alternating, %6.1f / %6.1f page faults (load %s)\n' \
      "$run" "$what" "$c" "$ca" "$p" "$pa" "$(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
for what in "${programs[@]}"; do
  for way in "" -alt; do
    m=$(printf '%s\n' ${cpu[$what$way]} | median)
    f=$(printf '%s\n' ${pf[$what$way]} | median)
    declare "median_$what${way#-}=$m"
    printf 'median %-10s %6.0f us CPU per key, %6.1f page faults per key\n' "$what$way" "$m" "$f"
  done
done
for anchor in bare written; do
  b=median_$anchor ba=median_${anchor}alt
  awk -v a="$anchor" -v b="${!b}" -v n="$median_normal" -v l="$median_large" \
    -v ba="${!ba}" -v na="$median_normalalt" -v la="$median_largealt" \
    'BEGIN { printf "ratio to the %s memo box, appended / alternating: 400x240 pages %.2fx / %.2fx (goal 1.4x), 1600x960 pages %.2fx / %.2fx (goal 1.6x)\n", a, n / b, na / ba, l / b, la / ba }'
done
