# A mounted volume that stops answering (a FUSE volume whose daemon is stopped, as a stale
# network share) holds up neither the start, with the card folder on that volume, nor a
# change of the mounted volumes, nor the end on SIGTERM, which still writes the settings.
# The volume and the program live in a mount namespace of their own, so nothing outside
# meets the stopped volume; the test is skipped where FUSE or namespaces are missing.
source "$(dirname "$0")/lib.sh"

if ! command -v bindfs >/dev/null || [ ! -e /dev/fuse ]; then
  e2e_log "SKIP: no FUSE here"
  exit 77
fi
if ! unshare -m --propagation private true 2>/dev/null; then
  e2e_log "SKIP: no mount namespace can be made here"
  exit 77
fi

unshare -m --propagation private sleep 600 &
holder=$!
e2e_track "$holder"
own_namespace() { [ "$(readlink "/proc/$holder/ns/mnt")" != "$(readlink /proc/self/ns/mnt)" ]; }
e2e_until own_namespace ||
  e2e_fail "no mount namespace was made"
in_ns() { nsenter -t "$holder" -m "$@"; }

backing=$E2E_TMP/backing
volume=$E2E_TMP/volume
mkdir -p "$volume"
e2e_make_cards "$backing/cards"
# nsenter runs the program in its own process, so that $! is the program.
nsenter -t "$holder" -m bindfs -f "$backing" "$volume" >>"$E2E_TMP/bindfs.log" 2>&1 &
daemon=$!
mounted() { in_ns grep -q " $1 " /proc/self/mountinfo; }

# Whatever happens: the daemon runs again, and the volume is unmounted, or the test fails.
release_volume() {
  local status=$?
  kill -CONT "$daemon" 2>/dev/null || true
  if mounted "$volume"; then
    in_ns fusermount -u "$volume" 2>/dev/null || in_ns umount -l "$volume" || true
  fi
  if mounted "$volume"; then
    e2e_log "FAIL: the FUSE volume could not be unmounted"
    status=1
  fi
  e2e_wait_exit "$daemon" 5 || { kill -KILL "$daemon" 2>/dev/null; e2e_log "FAIL: bindfs did not end"; status=1; }
  return $status
}
trap 'release_volume; e2e_cleanup' EXIT
e2e_until mounted "$volume" || e2e_fail "bindfs did not mount the volume"

app=$(e2e_make_app_dir)
e2e_settings_for_cards "$app" "$volume/cards" 1 1
kill -STOP "$daemon"
[ "$(ps -o stat= -p "$daemon" | cut -c1)" = T ] || e2e_fail "the FUSE daemon did not stop"

e2e_start_x
started=$(e2e_now)
# LeakSanitizer (in the sanitizer build) stops every thread at exit, and a thread still
# waiting on the stopped volume cannot be stopped: the leak check is left out of this run.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  nsenter -t "$holder" -m "$app/Mosaiko" >>"$E2E_TMP/program-hung.log" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
main=$(e2e_main_window)
e2e_log "window up $((($(e2e_now) - started) / 1000)) ms after the start"

# A volume comes while the stopped one is still mounted.
mkdir -p "$E2E_TMP/inserted"
in_ns mount -t tmpfs -o size=1m e2e-inserted "$E2E_TMP/inserted" || e2e_fail "no volume could be inserted"
sleep 1

# The settings the program writes as it ends, not those it was started with.
rm "$app/Mosaiko.ini"
kill -TERM "$E2E_APP_PID"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end on SIGTERM"
status=0
wait "$E2E_APP_PID" || status=$?
[ "$status" = 0 ] || e2e_fail "the program ended with status $status"
grep -qF "sdpath=$volume/cards/"$'\r' "$app/Mosaiko.ini" ||
  e2e_fail "the settings were not written: $(tr -d '\r' <"$app/Mosaiko.ini" 2>&1)"
