#!/usr/bin/env bash
# Instructions per typed memo key (callgrind, all threads), in the real program under Xvfb
# with card pages of 400x240 and of 1600x960, in the bare memo box (bench/reference_memo)
# and in a memo box set up like the program's (bench/reference_written_memo) typed the
# same way. Counting is switched on only around the measured keys (after start-up and a few
# warm-up keys); the count does not depend on the machine's load. Prints each count and the
# ratios to both memo boxes.
#   bench/typing_instructions.sh build/Mosaiko [KEYS]      (goal: 1.6x the memo box)
# With CALLGRIND_KEEP=DIR the profiles are kept there for callgrind_annotate.
source "$(dirname "$0")/../tests/e2e/lib.sh"
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(dirname "$E2E_PROGRAM")
KEYS=${2:-20}
source "$(dirname "$0")/typing_cards.sh"
# Valgrind 3.19 reads no split DWARF (.dwo): the copies run without debug information.
for reference in reference_memo reference_written_memo; do
  cp "$BUILD/bench/$reference" "$E2E_TMP/"
  objcopy --strip-debug "$E2E_TMP/$reference"
done
for app in "$normal_app" "$large_app"; do
  objcopy --strip-debug "$app/Mosaiko"
  objcopy --strip-debug "$app/libmosaiko-window.so"
done

text=$(printf 'abcdefghij%.0s' $(seq $(((KEYS + 9) / 10))))
text=${text:0:KEYS}

# Until the process has used under 10 ms of CPU in 0.5 s (slow under callgrind).
wait_idle() {
  local before after
  after=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  for ((i = 0; i < 240; i++)); do
    before=$after
    sleep 0.5
    after=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    ((after - before < 1)) && return 0
  done
  e2e_fail "process $1 did not become idle"
}

# Starts the program under callgrind, clicks at ($2, $3), types a few keys to warm up, then
# counts the measured keys; prints the instructions per key.
one_count() {
  local program=$1 x=$2 y=$3 out=$E2E_TMP/callgrind.$RANDOM pid win
  valgrind --tool=callgrind --instr-atstart=no --separate-threads=no --callgrind-out-file="$out.%p" \
    "$program" 2>>"$E2E_TMP/program-callgrind.log" &
  pid=$!
  e2e_track "$pid"
  win=$(timeout 120 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  [ -n "$win" ] || e2e_fail "no window of $program"
  wait_idle "$pid"
  xdotool windowactivate --sync "$win" mousemove --window "$win" "$x" "$y" click 1
  xdotool type --delay 200 'warm up '
  wait_idle "$pid"
  callgrind_control -i on "$pid" >/dev/null
  xdotool type --delay 200 "$text"
  wait_idle "$pid"
  callgrind_control -i off "$pid" >/dev/null
  callgrind_control -d "$pid" >/dev/null
  kill "$pid"
  e2e_wait_exit "$pid" 60 || kill -9 "$pid"
  [ -n "${CALLGRIND_KEEP:-}" ] && cp "$out.$pid"* "$CALLGRIND_KEEP/"
  # The count of the dump taken above; the one at the end holds nothing counted.
  awk -v k="$KEYS" '/^(summary|totals):/ && $2 > n { n = $2 } END { printf "%.0f\n", n / k }' "$out.$pid"*
}

# The written memo box is clicked at the end of its last line, as the program's memo is.
bare=$(one_count "$E2E_TMP/reference_memo" 150 48)
written=$(one_count "$E2E_TMP/reference_written_memo" 150 48)
normal=$(one_count "$normal_app/Mosaiko" 250 622)
large=$(one_count "$large_app/Mosaiko" 250 622)
printf 'instructions per key: bare memo box %d, written memo box %d, 400x240 pages %d, 1600x960 pages %d\n' \
  "$bare" "$written" "$normal" "$large"
for anchor in "bare memo box:$bare" "written memo box:$written"; do
  awk -v a="${anchor%%:*}" -v b="${anchor##*:}" -v n="$normal" -v l="$large" \
    'BEGIN { printf "ratio to the %s: 400x240 pages %.2fx, 1600x960 pages %.2fx (goal 1.6x)\n", a, n / b, l / b }'
done
