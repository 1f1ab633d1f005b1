# A second start while the program runs is refused and does no harm: it leaves the running
# program's settings, blank page and scratch bitmap as they are, and it ends once its box
# is answered, or at once when it is killed while the box is still open.
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_app
app=$E2E_APP_DIR
first=$E2E_APP_PID
main=$(e2e_main_window)
# As a save of the running program leaves it for a moment.
printf 'the running program is saving' >"$app/~tmp.bmp"

# Name, inode, size, modification time and content of each shared file.
shared_files() {
  local name
  for name in Mosaiko.ini aboutblank.html '~tmp.bmp'; do
    stat -c '%n %i %s %y' "$app/$name" && sha256sum <"$app/$name"
  done
}
before=$(shared_files) || e2e_fail "the running program's files are not all there"

e2e_start_app "$app"
second=$E2E_APP_PID
notice=$(e2e_wait_window '^Mosaiko$') || e2e_fail "the second start showed no notice"
e2e_keys "$notice" Return
e2e_wait_exit "$second" 5 || e2e_fail "the second start did not end once its notice was answered"
[ "$(shared_files)" = "$before" ] || e2e_fail "the answered second start changed the running program's files"

e2e_start_app "$app"
third=$E2E_APP_PID
notice=$(e2e_wait_window '^Mosaiko$') || e2e_fail "the third start showed no notice"
kill -TERM "$third"
e2e_wait_exit "$third" 5 || e2e_fail "the refused start did not end at SIGTERM while its notice was open"
[ "$(shared_files)" = "$before" ] || e2e_fail "the killed second start changed the running program's files"

kill -0 "$first" 2>/dev/null || e2e_fail "the running program ended"
[ "$(e2e_main_window 1)" = "$main" ] || e2e_fail "the running program's window went away"
e2e_close "$main"
e2e_wait_exit "$first" 5 || e2e_fail "the running program did not end"
[ ! -e "$app/aboutblank.html" ] && [ ! -e "$app/~tmp.bmp" ] || e2e_fail "the running program left its scratch files"
