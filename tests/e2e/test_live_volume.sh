# A volume holding the game's folder that is mounted while the program runs, as when the
# console's SD card is inserted, is chosen in the drive list and its card taken up without
# a click. The program runs in a mount namespace of its own, so nothing outside sees the
# volume; where namespaces cannot be made (no privileges) the test is skipped.
source "$(dirname "$0")/lib.sh"

if ! unshare -m --propagation private true 2>/dev/null; then
  e2e_log "SKIP: no mount namespace can be made here"
  exit 0
fi

app=$(e2e_make_app_dir)
card=$E2E_TMP/sdcard
game="$card/private/Nintendo 3DS/app/ASJJ"
mkdir -p "$game"
e2e_make_cards "$game"
printf '%s\r\n' ";---$E2E_CAPTION 設定ファイル" '3dssdcard=1' 'bmpuse1=1' 'bmpuse2=0' >"$app/Mosaiko.ini"

e2e_start_x
# Removable volumes appear under /media; a private, empty /media keeps the host's out.
unshare -m --propagation private sh -c 'mount -t tmpfs e2e-media /media && exec "$1"' sh "$app/Mosaiko" \
  >>"$E2E_TMP/program-volume.log" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
main=$(e2e_main_window)

nsenter -t "$E2E_APP_PID" -m sh -c 'mkdir -p /media/e2e/SDCARD && mount --bind "$1" /media/e2e/SDCARD' sh "$card" ||
  e2e_fail "the card could not be mounted"

E2E_WAIT=30 e2e_until e2e_copy_card "$main" || e2e_fail "the mounted card was not taken up"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png"
convert "$E2E_TMP/clip.png" -crop 400x240+0+0 +repage "$E2E_TMP/top.png"
[ "$(compare -metric AE "$E2E_TMP/top.png" "$game/SQ4GCARDP1.bmp" null: 2>&1)" = 0 ] ||
  e2e_fail "the preview does not hold the card's page 1"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
