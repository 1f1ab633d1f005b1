# A mounted volume that stops answering (a FUSE volume whose daemon is stopped, as a stale
# network share) holds up neither the start, with the card folder on that volume, nor a
# change of the mounted volumes, nor the end on SIGTERM, which still writes the settings.
# The volume and the program live in a mount namespace of their own, so nothing outside
# meets the stopped volume; the test is skipped where FUSE or namespaces are missing.
source "$(dirname "$0")/lib.sh"

backing=$E2E_TMP/backing
volume=$E2E_TMP/volume
e2e_make_cards "$backing/cards"
e2e_stoppable_volume "$backing" "$volume"

app=$(e2e_make_app_dir)
e2e_settings_for_cards "$app" "$volume/cards" 1 1
e2e_stop_volume

e2e_start_x
started=$(e2e_now)
e2e_start_in_ns "$app" program-hung.log
main=$(e2e_main_window)
e2e_log "window up $((($(e2e_now) - started) / 1000)) ms after the start"

# A volume comes while the stopped one is still mounted.
mkdir -p "$E2E_TMP/inserted"
e2e_in_ns mount -t tmpfs -o size=1m e2e-inserted "$E2E_TMP/inserted" || e2e_fail "no volume could be inserted"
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
