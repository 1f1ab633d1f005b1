#!/usr/bin/env bash
# Start-up cost of the real program under Xvfb, next to three Qt windows started the same
# way, runs interleaved: an empty main window (bench/reference_window), the fair anchor, an
# empty window with the program's font and one Japanese label (bench/reference_labelled),
# and that window with the fonts the program cannot show without (bench/reference_fonts).
# Measures the time from launch until the window manager maps the window (bench/launch_mapped
# waits for the MapNotify, no polling), the CPU time of all the program's threads until
# that moment (those that ended included), and the peak resident memory once it is up.
# Prints each run, the medians and the ratios: launch to map against the empty window, CPU
# against the labelled one, for the program and for the window of fonts.
#   bench/startup.sh build/Mosaiko [RUNS]     (goals: 1.4x and 1.3x, 40 MB)
source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(dirname "$E2E_PROGRAM")
RUNS=${2:-9}
# Without a session bus Qt would try to start one; a desktop session has one running.
export DBUS_SESSION_BUS_ADDRESS=disabled:

e2e_start_x
dir=$(e2e_make_app_dir)
# A start as a user has it: a card folder chosen and both pages ticked, so that the start
# reads, scales and composes the card before the window is shown.
e2e_make_cards "$E2E_TMP/cards"
e2e_settings_for_cards "$dir" "$E2E_TMP/cards" 1 1

# One start: prints "<microseconds to the map> <CPU microseconds until then> <peak RSS kB>".
one_run() {
  local pid us cpu rss
  read -r pid us cpu < <("$BUILD/bench/launch_mapped" "$1" 2>>"$E2E_TMP/program-startup.log") ||
    e2e_fail "$1 did not show a window"
  e2e_track "$pid"
  sleep 0.5
  rss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  e2e_wait_exit "$pid" 5 || e2e_fail "$1 did not end"
  echo "$us $cpu $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The first start writes the settings file whole; every program's libraries are then cached.
one_run "$dir/Mosaiko" >/dev/null
one_run "$BUILD/bench/reference_window" >/dev/null
one_run "$BUILD/bench/reference_labelled" >/dev/null
one_run "$BUILD/bench/reference_fonts" >/dev/null
programs=(empty labelled fonts mosaiko)
declare -A wall cpu rss
for ((run = 1; run <= RUNS; run++)); do
  for what in "${programs[@]}"; do
    case $what in
      empty) result=$(one_run "$BUILD/bench/reference_window") ;;
      labelled) result=$(one_run "$BUILD/bench/reference_labelled") ;;
      fonts) result=$(one_run "$BUILD/bench/reference_fonts") ;;
      mosaiko) result=$(one_run "$dir/Mosaiko") ;;
    esac
    read -r us c kb <<<"$result"
    wall[$what]+="$us " cpu[$what]+="$c " rss[$what]+="$kb "
    printf 'run %d %-8s %6.1f ms to the window, %6.1f ms CPU, peak RSS %5.1f MB (load %s)\n' "$run" "$what" \
      "$(awk -v v="$us" 'BEGIN { print v / 1000 }')" "$(awk -v v="$c" 'BEGIN { print v / 1000 }')" \
      "$(awk -v v="$kb" 'BEGIN { print v / 1024 }')" "$(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
for what in "${programs[@]}"; do
  w=$(printf '%s\n' ${wall[$what]} | median) c=$(printf '%s\n' ${cpu[$what]} | median)
  r=$(printf '%s\n' ${rss[$what]} | median)
  declare "wall_$what=$w" "cpu_$what=$c"
  printf 'median %-8s %6.1f ms to the window, %6.1f ms CPU, peak RSS %5.1f MB\n' "$what" \
    "$(awk -v v="$w" 'BEGIN { print v / 1000 }')" "$(awk -v v="$c" 'BEGIN { print v / 1000 }')" \
    "$(awk -v v="$r" 'BEGIN { print v / 1024 }')"
done
awk -v w="$wall_mosaiko" -v we="$wall_empty" -v wf="$wall_fonts" -v c="$cpu_mosaiko" -v cl="$cpu_labelled" \
  -v ce="$cpu_empty" -v cf="$cpu_fonts" \
  'BEGIN { printf "launch to map: %.2fx the empty window (goal 1.4x); the window of fonts alone %.2fx\n", w / we, wf / we
           printf "CPU until mapped: %.2fx the labelled window (goal 1.3x), %.2fx the empty one; the window of fonts alone %.2fx the labelled one\n", c / cl, c / ce, cf / cl }'
