# Starting the program a second time while it runs hidden in the notification area: the
# second start says so and ends, and the running window comes back to the front.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_tray
e2e_start_app
app=$E2E_APP_DIR
first=$E2E_APP_PID
main=$(e2e_main_window)

# Hide the window with a left click on the tray icon.
E2E_WAIT=5 e2e_until xdotool search --onlyvisible --classname "^panel$" || e2e_fail "the tray icon did not appear"
panel=$(xdotool search --onlyvisible --classname "^panel$" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
e2e_wait_window_gone "$main" 3 || e2e_fail "the tray icon did not hide the window"

e2e_start_app "$app"
second=$E2E_APP_PID
notice=$(e2e_wait_window '^Mosaiko$') || e2e_fail "the second start showed no notice"
window_shown() { ! e2e_window_hidden "$main"; }
E2E_WAIT=5 e2e_until window_shown || e2e_fail "the running window did not come back"
e2e_keys "$notice" Return
e2e_wait_exit "$second" 5 || e2e_fail "the second start did not end"
kill -0 "$first" || e2e_fail "the first program ended"
