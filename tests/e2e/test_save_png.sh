# A card composed from a folder chosen in the settings file is saved through the real save
# dialog: the PNG lands on disk under the typed name, valid, and holds the pages unchanged.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_on_cards 1 1

e2e_keys "$main" alt+f a
dialog=$(e2e_wait_window " - ${E2E_CAPTION}\$") || e2e_fail "the save dialog did not open"
e2e_save_in_dialog "$dialog" mycard.png

png=$app/mycard.png
[ -f "$png" ] || e2e_fail "no PNG at $png"
pngcheck -q "$png" >/dev/null || e2e_fail "pngcheck refused the PNG: $(pngcheck "$png")"
[ "$(identify -format '%wx%h %z' "$png")" = "400x747 8" ] ||
  e2e_fail "PNG is $(identify -format '%wx%h, %z bits' "$png"), not 400x747 at 8 bits"

# The pages sit unchanged at the top of the card, one above the other.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
convert "$png" -crop 400x240+0+0 +repage "$E2E_TMP/top.png"
convert "$png" -crop 400x240+0+240 +repage "$E2E_TMP/second.png"
same "$E2E_TMP/top.png" "$cards/SQ4GCARDP1.bmp" || e2e_fail "page 1 differs in the PNG"
same "$E2E_TMP/second.png" "$cards/SQ4GCARDP2.bmp" || e2e_fail "page 2 differs in the PNG"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
