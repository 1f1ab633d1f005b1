# The card copied with Ctrl+Shift+C reaches other programs through the clipboard as a PNG
# with exactly the pixels that saving (here with Ctrl+S) writes; Ctrl+Q then ends the program.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_on_cards 1 0

e2e_keys "$main" ctrl+shift+c
e2e_until e2e_clipboard_has_png || e2e_fail "no image on the clipboard after Ctrl+Shift+C"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png"

e2e_keys "$main" ctrl+s
dialog=$(e2e_wait_window " - ${E2E_CAPTION}\$") || e2e_fail "Ctrl+S did not open the save dialog"
e2e_save_in_dialog "$dialog" saved.png

[ "$(identify -format '%wx%h' "$E2E_TMP/clip.png")" = 400x507 ] ||
  e2e_fail "the clipboard image is $(identify -format '%wx%h' "$E2E_TMP/clip.png"), not 400x507"
[ "$(compare -metric AE "$E2E_TMP/clip.png" "$app/saved.png" null: 2>&1)" = 0 ] ||
  e2e_fail "the clipboard image differs from the saved PNG"

e2e_keys "$main" ctrl+q
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "Ctrl+Q did not end the program"
