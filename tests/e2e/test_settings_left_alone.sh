# Settings files that the real program must not write over, with the program run as a real
# unprivileged user made for the test (so as root only). A file that user may not read
# (mode 000) gives one warning, is logged with the system's reason and stays as it was
# through a run with edits; a file far too large to be a settings file (10 GiB, sparse)
# gives its own warning, the window comes up in normal time and the file stays as it was.
# A file saved with LF line ends is read whole and written back with CR LF.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || { e2e_log "SKIP: making a user of its own needs root"; exit 77; }
USER_NAME=mosaiko-e2e-ini-$$
USER_HOME=
as_user() { setpriv --reuid "$USER_NAME" --regid "$USER_NAME" --init-groups "$@"; }

# The user's processes end before the user goes; a user or home left behind fails the test.
user_cleanup() {
  local status=$? pid
  set +e
  if id "$USER_NAME" >/dev/null 2>&1; then
    for pid in $(ps -u "$USER_NAME" -o pid=); do
      kill "$pid" 2>/dev/null && e2e_wait_exit "$pid" 5 || kill -9 "$pid" 2>/dev/null
    done
    if ! userdel --remove "$USER_NAME" >"$E2E_TMP/userdel.log" 2>&1 || id "$USER_NAME" >/dev/null 2>&1 ||
      [ -e "$USER_HOME" ]; then
      e2e_log "FAIL: the test user $USER_NAME or its home was not removed"
      status=1
    fi
  fi
  (exit $status)
  e2e_cleanup
}
trap user_cleanup EXIT

useradd --create-home --shell /bin/bash "$USER_NAME" || e2e_fail "could not create a user"
USER_HOME=$(getent passwd "$USER_NAME" | cut -d: -f6)
app=$USER_HOME/app
ini=$app/Mosaiko.ini
as_user mkdir -p "$app" "$USER_HOME/.run"
chmod 0700 "$USER_HOME/.run"
cp "$E2E_PROGRAM" "$E2E_WINDOW_LIBRARY" "$(dirname "$E2E_PROGRAM")/ReadMe.txt" "$app/"
chown "$USER_NAME:" "$app"/*

e2e_start_x

# Starts the program as the user with a clean environment and no session bus (one started
# for the user would outlive the program).
start_as_user() {
  as_user env -i PATH=/usr/bin:/bin HOME="$USER_HOME" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$USER_HOME/.run" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$app/$(basename "$E2E_PROGRAM")" \
    >>"$E2E_TMP/program-user-$1.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
}

# Answers the one box titled $1 and waits for the main window; no second box may follow.
answer_the_one_warning() {
  local box
  box=$(e2e_wait_window "^$1 - Mosaiko\$") || e2e_fail "no box \"$1\""
  e2e_keys "$box" Return
  e2e_wait_window_gone "$box" 5 || e2e_fail "the box \"$1\" stayed"
  main=$(e2e_main_window)
  ! e2e_find_window_once ' - Mosaiko$' >/dev/null || e2e_fail "a second box followed \"$1\""
}

# Changes a setting (unticks the SD-card box), then closes the window; no box at exit.
edit_and_close() {
  e2e_keys "$1" Tab space
  e2e_close "$1"
  e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
}

# Inode, size, blocks, mode, modification time and the content of its first 2 MiB.
file_state() { stat -c '%i %s %b %a %y' "$ini" && head -c 2M "$ini" | sha256sum; }

# Unreadable: the retry's warning alone; the file keeps its content, mode and inode.
printf '%s\r\n' ";---$E2E_CAPTION 設定ファイル" '3dssdcard=0' "sdpath=$USER_HOME/" 'bmpuse1=1' \
  $'qrtext=大事な\tメモ' | as_user tee "$ini" >/dev/null
as_user chmod 000 "$ini"
before=$(file_state)
start_as_user unreadable
answer_the_one_warning 設定ファイル作成エラー
grep -qF "cannot open the settings file $ini: Permission denied" "$E2E_TMP/program-user-unreadable.log" ||
  e2e_fail "the log does not say why the settings file could not be read: $(cat "$E2E_TMP/program-user-unreadable.log")"
edit_and_close "$main"
[ "$(file_state)" = "$before" ] || e2e_fail "the unreadable settings file was changed"
[ "$(ls -A "$app" | LC_ALL=C sort | tr '\n' ' ')" = "Mosaiko Mosaiko.ini ReadMe.txt libmosaiko-window.so " ] ||
  e2e_fail "left in the program folder: $(ls -A "$app")"

# Far too large: its own warning, the window in normal time, the file untouched.
as_user rm -f "$ini"
as_user truncate -s 10G "$ini"
before=$(file_state)
started=$(e2e_now)
start_as_user large
answer_the_one_warning 設定ファイル読み込みエラー
e2e_log "window $((($(e2e_now) - started) / 1000)) ms after the start with a 10 GiB settings file"
edit_and_close "$main"
[ "$(file_state)" = "$before" ] || e2e_fail "the 10 GiB settings file was changed"

# LF line ends: memo, folder and ticks are read and written back, now with CR LF.
as_user rm -f "$ini"
printf '%s\n' '3dssdcard=0' "sdpath=$USER_HOME/" 'bmpuse1=1' 'bmpuse2=1' $'qrtext=大事な\tメモ' |
  as_user tee "$ini" >/dev/null
start_as_user lf
main=$(e2e_main_window)
e2e_find_window_once ' - Mosaiko$' >/dev/null && e2e_fail "a box came up for the LF file"
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
[ "$(grep -c $'\r$' "$ini")" = 14 ] || e2e_fail "the LF file was not written back with fourteen CR LF lines"
for line in '3dssdcard=0' "sdpath=$USER_HOME/" 'bmpuse1=1' 'bmpuse2=1' $'qrtext=大事な\tメモ'; do
  grep -qxF "$line"$'\r' "$ini" || e2e_fail "lost from the LF file: $line"
done
