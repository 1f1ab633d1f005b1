# The window appears under its caption, a second start is refused while the first keeps
# running, and a close request from the window frame ends the program promptly.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_app
first_pid=$E2E_APP_PID
main=$(e2e_main_window)

# Centred on the screen (1280x1024), give or take the window frame.
eval "$(xdotool getwindowgeometry --shell "$main")"
((X + WIDTH / 2 - 640 <= 10 && 640 - X - WIDTH / 2 <= 10)) || e2e_fail "not centred across: x=$X width=$WIDTH"
((Y + HEIGHT / 2 - 512 <= 40 && 512 - Y - HEIGHT / 2 <= 40)) || e2e_fail "not centred down: y=$Y height=$HEIGHT"

# A second start of the same program shows its notice (titled with the program title) and
# ends by itself once the notice is answered; it never shows a main window of its own.
e2e_start_app "$E2E_APP_DIR"
second_pid=$E2E_APP_PID
notice=$(e2e_wait_window '^Mosaiko$') || e2e_fail "the second start showed no notice"
[ "$(xdotool search --onlyvisible --name "^${E2E_CAPTION}\$" | wc -l)" -eq 1 ] ||
  e2e_fail "the second start showed a main window"
e2e_keys "$notice" Return
e2e_wait_exit "$second_pid" 5 || e2e_fail "the second start did not end"
kill -0 "$first_pid" 2>/dev/null || e2e_fail "the first program ended with the second"
[ "$(e2e_main_window 1)" = "$main" ] || e2e_fail "the first window went away"

# The close request becomes an exit that the 100 ms timer carries out.
started=$(e2e_now)
e2e_close "$main"
e2e_wait_window_gone "$main" 2 || e2e_fail "the window was still shown 2 s after the close request"
e2e_log "window gone $((($(e2e_now) - started) / 1000)) ms after the close request"
e2e_wait_exit "$first_pid" 5 || e2e_fail "the program did not end within 5 s of the close request"
e2e_log "ended $((($(e2e_now) - started) / 1000)) ms after the close request"
[ ! -e "$E2E_APP_DIR/~tmp.bmp" ] || e2e_fail "~tmp.bmp was left behind"

# After the first has ended, a new start is no longer refused; nor after a crash.
e2e_start_app "$E2E_APP_DIR"
crashed=$(e2e_main_window)
kill -KILL "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
# The X server drops the killed program's window a moment later; until then it would be
# taken for the next one's.
e2e_wait_window_gone "$crashed" || e2e_fail "the killed program's window stayed"
e2e_start_app "$E2E_APP_DIR"
main=$(e2e_main_window)
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the restarted program did not end"
