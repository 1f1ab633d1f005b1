# The card copied with Ctrl+Shift+C reaches other programs through the clipboard as a PNG
# with exactly the pixels that saving (here with Ctrl+S) writes, and the status bar tells of
# it for a while; Ctrl+Q then ends the program.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_on_cards 1 0

# The status bar along the window's bottom edge, into file $1.
status_bar() {
  e2e_screenshot "$E2E_TMP/window.png" "$main"
  convert "$E2E_TMP/window.png" -gravity south -crop 0x18+0+2 +repage "$1"
}
differs_from_tag() { [ "$(compare -metric AE "$E2E_TMP/bar-tag.png" "$1" null: 2>&1)" != 0 ]; }
shows_tag() { status_bar "$E2E_TMP/bar-now.png" && ! differs_from_tag "$E2E_TMP/bar-now.png"; }
sleep 0.5
status_bar "$E2E_TMP/bar-tag.png"

e2e_keys "$main" ctrl+shift+c
e2e_until e2e_clipboard_has_png || e2e_fail "no image on the clipboard after Ctrl+Shift+C"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png"

# For a few seconds the status bar says that the card was copied, then the tag comes back.
status_bar "$E2E_TMP/bar-copied.png"
differs_from_tag "$E2E_TMP/bar-copied.png" || e2e_fail "the status bar does not tell of the copy"
E2E_WAIT=10 e2e_until shows_tag || e2e_fail "the status bar did not show the version tag again"

e2e_keys "$main" ctrl+s
dialog=$(e2e_wait_window " - ${E2E_CAPTION}\$") || e2e_fail "Ctrl+S did not open the save dialog"
e2e_save_in_dialog "$dialog" saved.png

[ "$(identify -format '%wx%h' "$E2E_TMP/clip.png")" = 400x507 ] ||
  e2e_fail "the clipboard image is $(identify -format '%wx%h' "$E2E_TMP/clip.png"), not 400x507"
[ "$(compare -metric AE "$E2E_TMP/clip.png" "$app/saved.png" null: 2>&1)" = 0 ] ||
  e2e_fail "the clipboard image differs from the saved PNG"

e2e_keys "$main" ctrl+q
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "Ctrl+Q did not end the program"
