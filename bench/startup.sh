#!/usr/bin/env bash
# Start-up cost of the real program under Xvfb: the time from launch until its window is
# mapped on the screen (its first paint follows on the first expose), and the peak
# resident memory once it is up. Several runs from one application folder, after a
# warm-up run that creates the settings file; prints each run and the medians.
#   bench/startup.sh build/Mosaiko [RUNS]     (targets: 80 ms, 40 MB)
source "$(dirname "$0")/../tests/e2e/lib.sh"
RUNS=${2:-9}

e2e_start_x
dir=$(e2e_make_app_dir)

# Every top-level window mapped on the screen, stamped as the server reports it.
maps=$E2E_TMP/maps
: >"$maps"
stdbuf -oL xev -root -event substructure |
  while IFS= read -r line; do
    [[ $line == MapNotify* ]] && echo "$(e2e_now)" >>"$maps"
  done &
e2e_track $!
sleep 0.3

map_count() { local lines; mapfile -t lines <"$maps"; echo ${#lines[@]}; }
mapped_since() { [ "$(map_count)" -gt "$1" ]; }

# One start: prints "<microseconds to map> <peak RSS in kB> <CPU ms until mapped>"; the CPU
# time shows the program's own cost when other work shares the cores.
one_run() {
  local before started mapped rss cpu
  before=$(map_count)
  started=$(e2e_now)
  e2e_start_app "$dir"
  E2E_WAIT=10 e2e_until mapped_since "$before" || e2e_fail "the window was not mapped"
  mapped=$(sed -n "$((before + 1))p" "$maps")
  cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) * 1000 / hz }' "/proc/$E2E_APP_PID/stat")
  local main
  main=$(e2e_main_window)
  sleep 0.5
  rss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_APP_PID/status")
  e2e_close "$main"
  e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
  echo "$((mapped - started)) $rss $cpu"
}

one_run >/dev/null
results=()
for ((run = 1; run <= RUNS; run++)); do
  result=$(one_run)
  results+=("$result")
  read -r us kb cpu <<<"$result"
  printf 'run %d: %6.1f ms to the window (%s ms CPU), peak RSS %6.1f MB\n' "$run" \
    "$(awk -v v="$us" 'BEGIN { print v / 1000 }')" "$cpu" "$(awk -v v="$kb" 'BEGIN { print v / 1024 }')"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms=$(printf '%s\n' "${results[@]}" | awk '{ print $1 / 1000 }' | median)
cpu=$(printf '%s\n' "${results[@]}" | awk '{ print $3 }' | median)
mb=$(printf '%s\n' "${results[@]}" | awk '{ print $2 / 1024 }' | median)
printf 'median over %d runs: %.1f ms to the window (target 80; %.0f ms CPU), peak RSS %.1f MB (target 40)\n' \
  "$RUNS" "$ms" "$cpu" "$mb"
