# A kill ends the real program the way a close request does: the change made just before
# is in the settings file, the temporary files are gone, and the program ends at once
# with success.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_app
app=$E2E_APP_DIR
main=$(e2e_main_window)

# Tick chkBMPUse(0); the menu bar's height is guessed, the box is 20 pixels tall.
menu=22
box="20x14+8+$((299 + menu))"
shot=$E2E_TMP/shot.png
box_image() { e2e_screenshot "$shot" "$main" && convert "$shot" -crop "$box" +repage "$1"; }
box_changed() { box_image "$E2E_TMP/now.png" && [ "$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/now.png" null: 2>&1)" != 0 ]; }
box_image "$E2E_TMP/before.png"
xdotool mousemove --window "$main" 16 $((306 + menu)) click 1
e2e_until box_changed || e2e_fail "the page box did not take the click"

printf 'left by a save' >"$app/~tmp.bmp"
[ -f "$app/aboutblank.html" ] || e2e_fail "no aboutblank.html while running"
kill -TERM "$E2E_APP_PID"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end on SIGTERM"
status=0
wait "$E2E_APP_PID" || status=$?
[ "$status" = 0 ] || e2e_fail "the program ended with status $status"
grep -q $'^bmpuse1=1\r$' "$app/Mosaiko.ini" || e2e_fail "the settings file lost the change: $(tr -d '\r' <"$app/Mosaiko.ini")"
[ ! -e "$app/~tmp.bmp" ] || e2e_fail "~tmp.bmp stayed"
[ ! -e "$app/aboutblank.html" ] || e2e_fail "aboutblank.html stayed"
