#!/usr/bin/env bash
# Idle cost of the real program under Xvfb: the CPU time it takes over a quiet minute with
# a card folder shown (both pages chosen) and the card and mount-table watches armed.
#   bench/idle.sh build/Mosaiko [SECONDS]     (default 60)
source "$(dirname "$0")/../tests/e2e/lib.sh"
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_IDLE=${2:-60}

samples=$E2E_TMP/samples
"$ROOT/samples/make-samples.sh" "$samples" >/dev/null
dir=$(e2e_make_app_dir)
printf '3dssdcard=0\r\nsdpath=%s/\r\nbmpuse1=1\r\nbmpuse2=1\r\n' "$samples" >"$dir/Mosaiko.ini"

e2e_start_x
e2e_start_app "$dir"
main=$(e2e_main_window)
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$E2E_APP_PID/stat"; }
wakeups() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$E2E_APP_PID/status"; }
before=$(ticks)
switches=$(wakeups)
sleep "$SECONDS_IDLE"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_IDLE" -v w=$(($(wakeups) - switches)) \
  'BEGIN { printf "idle %d s: %.0f ms CPU (%.3f %% of one core), %d context switches\n", s, t * 1000 / hz, t * 100 / hz / s, w }'

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
