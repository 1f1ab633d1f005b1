# Card files copied into the shown folder while the program runs are taken up without a
# click: before, copying the card is refused for the missing sources ("×"); after, the
# copied card holds page 1 at its top.
source "$(dirname "$0")/lib.sh"

e2e_start_x
app=$(e2e_make_app_dir)
made=$E2E_TMP/made
cards=$E2E_TMP/cards
mkdir -p "$made" "$cards"
e2e_make_cards "$made"
e2e_settings_for_cards "$app" "$cards" 1 1

e2e_start_app "$app"
main=$(e2e_main_window)

e2e_keys "$main" ctrl+shift+c
warning=$(e2e_wait_window '^Mosaiko$') || e2e_fail "copying with the card files missing gave no warning"
e2e_keys "$warning" Return
e2e_wait_window_gone "$warning" 5 || e2e_fail "the warning stayed"
e2e_clipboard_has_png && e2e_fail "an image was copied although the card files are missing"

cp "$made"/SQ4GCARD*.bmp "$cards/"

# Copying again once the program has caught up.
E2E_WAIT=30 e2e_until e2e_copy_card "$main" || e2e_fail "the copied card files were not taken up"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png"
[ "$(identify -format '%wx%h' "$E2E_TMP/clip.png")" = 400x747 ] || e2e_fail "the card is not 400x747"
convert "$E2E_TMP/clip.png" -crop 400x240+0+0 +repage "$E2E_TMP/top.png"
[ "$(compare -metric AE "$E2E_TMP/top.png" "$made/SQ4GCARDP1.bmp" null: 2>&1)" = 0 ] ||
  e2e_fail "the preview does not hold page 1"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
