# A typical use, as a person would go about it: start with the folder of the sample cards
# chosen, tick both pages, write a memo, save the preview as PNG through the real dialog,
# confirm the success box and end through the File menu. Then the saved picture, the
# settings file and the application folder are checked, and a second start shows the
# same preview again.
source "$(dirname "$0")/lib.sh"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

samples=$E2E_TMP/samples
"$ROOT/samples/make-samples.sh" "$samples" >/dev/null
out=$E2E_TMP/out
mkdir -p "$out"
dir=$(e2e_make_app_dir)
# Only the folder is chosen beforehand; everything else starts at its defaults.
printf '3dssdcard=0\r\nsdpath=%s/\r\n' "$samples" >"$dir/Mosaiko.ini"

e2e_start_x
e2e_start_app "$dir"
main=$(e2e_main_window)

# Client coordinates in pixels lie below the menu bar: its height is guessed for the clicks
# (each target is at least 20 pixels tall) and then read off the preview.
menu=22
shot=$E2E_TMP/shot.png
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
region() { convert "$shot" -crop "$1" +repage "$2"; }
click() { xdotool mousemove --window "$main" "$1" $(($2 + menu)) click 1; }

click 16 306 # chkBMPUse(0)
click 16 514 # chkBMPUse(1)
click 250 600 # into the memo
e2e_keys "$main" ctrl+a
xdotool type --delay 20 'Guild of testers'
e2e_keys "$main" Return
e2e_paste "よろしく！" "$main"

# The preview shows both pages once both boxes are ticked, page 1 at its top left.
preview_shows() {
  region "400x240+432+$((16 + $1))" "$E2E_TMP/top.png" && same_pixels "$E2E_TMP/top.png" "$samples/SQ4GCARDP1.bmp" &&
    region "400x240+432+$((256 + $1))" "$E2E_TMP/middle.png" && same_pixels "$E2E_TMP/middle.png" "$samples/SQ4GCARDP2.bmp"
}
find_preview() {
  e2e_screenshot "$shot" "$main"
  region "400x290+432+16" "$E2E_TMP/column.png"
  local found
  found=$(compare -metric AE -subimage-search "$E2E_TMP/column.png" "$samples/SQ4GCARDP1.bmp" null: 2>&1 || true)
  [[ $found =~ ^0\ .*@\ 0,([0-9]+) ]] && preview_shows "${BASH_REMATCH[1]}" && echo "${BASH_REMATCH[1]}" >"$E2E_TMP/menu"
}
e2e_until find_preview || e2e_fail "the preview does not show both pages"
menu=$(cat "$E2E_TMP/menu")

# The thumbnails fill their boxes (300x180 for the pages, 99x99 for the QR image): their far
# corners hold picture, not the box's background.
colours_in() { region "$1" "$E2E_TMP/corner.png" && convert "$E2E_TMP/corner.png" -format '%k' info:; }
thumbnails_fill_their_boxes() {
  local corner
  for corner in "100x60+208+$((232 + menu))" "100x60+208+$((440 + menu))" "30x30+77+$((621 + menu))"; do
    [ "$(colours_in "$corner")" -gt 1 ] || e2e_fail "a thumbnail does not fill its box (corner $corner)"
  done
}
thumbnails_fill_their_boxes

# File > save-as, the real dialog, a new name, then the success box.
e2e_keys "$main" alt+f
sleep 0.2
xdotool key a
dialog=$(e2e_wait_window " - ${E2E_CAPTION}\$") || e2e_fail "no save dialog"
e2e_save_in_dialog "$dialog" "$out/card.png"

# File > 終了(&X).
e2e_keys "$main" alt+f
sleep 0.2
xdotool key x
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end through File > exit"

# The saved picture: 400x747, page 1, page 2 and the QR image pixel for pixel at their rows.
png=$out/card.png
[ -f "$png" ] || e2e_fail "no file saved"
[ "$(identify -format '%m %wx%h' "$png")" = "PNG 400x747" ] || e2e_fail "saved: $(identify "$png")"
crop_equals() { convert "$png" -crop "$1" +repage "$E2E_TMP/crop.png" && same_pixels "$E2E_TMP/crop.png" "$2"; }
crop_equals 400x240+0+0 "$samples/SQ4GCARDP1.bmp" || e2e_fail "page 1 differs in the saved picture"
crop_equals 400x240+0+240 "$samples/SQ4GCARDP2.bmp" || e2e_fail "page 2 differs in the saved picture"
crop_equals 267x267+0+480 "$samples/SQ4GCARDQR.bmp" || e2e_fail "the QR image differs in the saved picture"
# The memo is printed in the margin right of the QR code.
convert "$png" -crop 130x40+270+480 +repage "$E2E_TMP/memo.png"
[ "$(convert "$E2E_TMP/memo.png" -format '%k' info:)" -gt 1 ] || e2e_fail "no memo beside the QR code"

# The settings file holds the folder, the choices and the memo; the temporary files are gone.
ini=$dir/Mosaiko.ini
for line in "3dssdcard=0" "sdpath=$samples/" "bmpuse1=1" "bmpuse2=1" $'qrtext=Guild of testers\tよろしく！'; do
  grep -qxF "$line"$'\r' "$ini" || e2e_fail "the settings file lacks \"$line\": $(cat -A "$ini")"
done
[ ! -e "$dir/~tmp.bmp" ] || e2e_fail "~tmp.bmp was left behind"
[ ! -e "$dir/aboutblank.html" ] || e2e_fail "aboutblank.html was left behind"

# A second start shows the same preview: folder, both pages and the memo come back.
e2e_start_app "$dir"
main=$(e2e_main_window)
convert "$png" -crop 400x560+0+0 +repage "$E2E_TMP/saved-top.png"
restored() {
  e2e_screenshot "$shot" "$main"
  region "400x560+432+$((16 + menu))" "$E2E_TMP/preview.png" && same_pixels "$E2E_TMP/preview.png" "$E2E_TMP/saved-top.png"
}
e2e_until restored || e2e_fail "the second start does not show the saved preview"
# This time the pages are drawn while the settings are read, before the window is shown.
thumbnails_fill_their_boxes
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the second start did not end"
