# The real window shows the version tag in its status bar, and the notification-area icon
# hides and shows the window and opens the File menu, whose exit works while it is hidden.
source "$(dirname "$0")/lib.sh"

reference=$(dirname "$E2E_PROGRAM")/tests/e2e_statusbar_reference
[ -x "$reference" ] || e2e_fail "missing $reference (build all targets)"

e2e_start_x
e2e_start_tray
e2e_start_app
main=$(e2e_main_window)

# The status bar's text half as the program draws it, with the version tag and blanked,
# in this X server.
read -r bar_x bar_y bar_w bar_h < <("$reference" "$E2E_TMP/expected.png" "$E2E_TMP/blank.png") ||
  e2e_fail "the reference status bar could not be drawn"

# Pixels of the real window's status bar that differ from image $1.
differing() {
  compare -metric AE -fuzz 5% "$E2E_TMP/strip.png" "$1" null: 2>&1 | cut -d' ' -f1
}
shown_as_expected() {
  e2e_screenshot "$E2E_TMP/window.png" "$main"
  convert "$E2E_TMP/window.png" -crop "${bar_w}x${bar_h}+${bar_x}+${bar_y}" +repage "$E2E_TMP/strip.png"
  (($(differing "$E2E_TMP/expected.png") == 0))
}
E2E_WAIT=5 e2e_until shown_as_expected ||
  e2e_fail "the status bar does not show the version tag ($(differing "$E2E_TMP/expected.png") pixels differ)"
(($(differing "$E2E_TMP/blank.png") > 100)) || e2e_fail "the status bar looks blank"

# The icon sits alone in the notification area; click the middle of it.
E2E_WAIT=5 e2e_until xdotool search --onlyvisible --classname "^panel$" || e2e_fail "the tray icon did not appear"
panel=$(xdotool search --onlyvisible --classname "^panel$" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$panel")"
icon_x=$((X + WIDTH / 2))
icon_y=$((Y + HEIGHT / 2))
click_icon() { xdotool mousemove "$icon_x" "$icon_y" click "$1"; }

eval "$(xdotool getwindowgeometry --shell "$main")"
before="$X $Y $WIDTH $HEIGHT"
click_icon 1
e2e_wait_window_gone "$main" 3 || e2e_fail "a left click on the icon did not hide the window"
click_icon 1
E2E_WAIT=3 e2e_until e2e_find_window_once "^${E2E_CAPTION}\$" || e2e_fail "a second left click did not show the window"
main=$(e2e_main_window)
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X $Y $WIDTH $HEIGHT" = "$before" ] || e2e_fail "the window came back at $X $Y $WIDTH $HEIGHT, not $before"

# Hidden again, the File menu from the icon still ends the program.
click_icon 1
e2e_wait_window_gone "$main" 3 || e2e_fail "the window did not hide again"
click_icon 3
sleep 0.3
xdotool key x
e2e_wait_exit "$E2E_APP_PID" 3 || e2e_fail "choosing the exit in the icon's menu did not end the program"
[ ! -e "$E2E_APP_DIR/aboutblank.html" ] || e2e_fail "aboutblank.html was left behind"
