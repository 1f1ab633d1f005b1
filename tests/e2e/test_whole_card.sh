# At 1280x1024 the whole card of both pages (400x747) can be seen: maximised, the preview
# shows every pixel of it, exactly as `Mosaiko compose` writes it; in the window of the
# start-up size the preview scrolls down to the card's last row.
source "$(dirname "$0")/lib.sh"

find_card() { /usr/bin/python3 "$(dirname "$0")/find_card.py" "$@"; }
window_height() { xwininfo -id "$1" | awk '/^  Height:/ { print $2 }'; }
taller_than() { (($(window_height "$main") > $1)); }
shorter_than() { (($(window_height "$main") < $1)); }

e2e_start_x
e2e_start_on_cards 1 1
printf 'QR画像の\r\n余白にメモを\r\n残せます。' >"$E2E_TMP/memo.txt"
"$E2E_PROGRAM" compose --folder "$cards" --pages 1,2 --memo-file "$E2E_TMP/memo.txt" -o "$E2E_TMP/card.png" ||
  e2e_fail "compose failed"
[ "$(identify -format '%wx%h' "$E2E_TMP/card.png")" = 400x747 ] || e2e_fail "the composed card is not 400x747"

wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
e2e_until taller_than 900 || e2e_fail "the window did not maximise (height $(window_height "$main"))"
sleep 0.5
e2e_screenshot "$E2E_TMP/maximised.png"
find_card "$E2E_TMP/maximised.png" "$E2E_TMP/card.png" || e2e_fail "the maximised window does not show the whole card"

wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
# Back to a normal size, whichever the window manager restores (under load the window may
# still have been settling when it was maximised).
e2e_until shorter_than 900 || e2e_fail "the window did not come back from maximised: $(window_height "$main")"
sleep 0.3
e2e_screenshot "$E2E_TMP/normal.png"
find_card "$E2E_TMP/normal.png" "$E2E_TMP/card.png" 2>/dev/null &&
  e2e_fail "the whole card fits the start-up size: the scroll test proves nothing"
# The wheel over the preview scrolls it to the card's end.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 600)) $((Y + 300))
for _ in $(seq 20); do xdotool click 5; done
sleep 0.3
e2e_screenshot "$E2E_TMP/scrolled.png"
find_card "$E2E_TMP/scrolled.png" "$E2E_TMP/card.png" 300 || e2e_fail "the card's bottom cannot be scrolled into view"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
