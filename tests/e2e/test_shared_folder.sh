# Mosaiko run by a real user from a program folder that everybody may write (sticky, as
# /tmp), with fs.protected_symlinks=1: links that another real account planted as
# Mosaiko.ini and aboutblank.html never get the user's files written, and the write-failure
# message shows. Then a settings file the user may not write (mode 0444) stays as it is
# after a run, with the message at exit. Needs root (accounts, the kernel setting).
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || e2e_fail "making accounts needs root"

USER_NAME=mosaiko-u-$$
OTHER_NAME=mosaiko-o-$$
MADE_USERS=()
PROTECTION=$(sysctl -n fs.protected_symlinks)

# The program ends first, then the accounts go and the setting is restored; a clean-up that
# does not work fails the test.
shared_cleanup() {
  local status=$? name
  set +e
  if [ -n "$E2E_APP_PID" ]; then
    kill "$E2E_APP_PID" 2>/dev/null && e2e_wait_exit "$E2E_APP_PID" 5
  fi
  for name in "${MADE_USERS[@]}"; do
    if pgrep -u "$name" >/dev/null; then
      e2e_log "processes of $name outlived the test: $(pgrep -u "$name" | tr '\n' ' ')"
      status=1
    fi
    userdel --remove "$name" 2>"$E2E_TMP/userdel.log" || { e2e_log "could not remove $name"; status=1; }
    getent passwd "$name" >/dev/null && { e2e_log "$name is still there"; status=1; }
  done
  sysctl -q -w fs.protected_symlinks="$PROTECTION" || status=1
  [ "$(sysctl -n fs.protected_symlinks)" = "$PROTECTION" ] || { e2e_log "fs.protected_symlinks not restored"; status=1; }
  (exit $status)
  e2e_cleanup
}
trap shared_cleanup EXIT

for name in "$USER_NAME" "$OTHER_NAME"; do
  useradd --create-home --shell /bin/bash "$name" || e2e_fail "could not create $name"
  MADE_USERS+=("$name")
done
USER_HOME=$(getent passwd "$USER_NAME" | cut -d: -f6)
run_as() { local who=$1; shift; setpriv --reuid "$who" --regid "$who" --init-groups "$@"; }
sysctl -q -w fs.protected_symlinks=1 || e2e_fail "could not switch fs.protected_symlinks on"

run_as "$USER_NAME" mkdir -m 0700 "$USER_HOME/.run"
[ -s "$USER_HOME/.bashrc" ] || run_as "$USER_NAME" sh -c "echo 'export EDITOR=vi' >'$USER_HOME/.bashrc'"
cp "$USER_HOME/.bashrc" "$E2E_TMP/bashrc.before"

chmod 0711 "$E2E_TMP"
shared=$(e2e_make_app_dir shared)
chmod 1777 "$shared"
# A window library in a folder that others may write is refused: this copy takes it from the
# private library folder beside its own, which only root may write.
private_lib=$E2E_TMP/lib/x86_64-linux-gnu/mosaiko
mkdir -p "$private_lib"
mv "$shared/$(basename "$E2E_WINDOW_LIBRARY")" "$private_lib/"
run_as "$OTHER_NAME" ln -s "$USER_HOME/.bashrc" "$shared/Mosaiko.ini"
run_as "$OTHER_NAME" ln -s "$USER_HOME/planted.html" "$shared/aboutblank.html"

e2e_start_x

# Starts the program in folder $1 as the user, with a clean environment.
start_as_user() {
  E2E_APP_DIR=$1
  run_as "$USER_NAME" env -i PATH=/usr/bin:/bin HOME="$USER_HOME" USER="$USER_NAME" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$USER_HOME/.run" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$1/Mosaiko" >>"$E2E_TMP/program-$$-$2.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
}

# Closes the settings error boxes as they come until the main window shows; prints how many.
close_settings_boxes() {
  local boxes=0 box
  while ! e2e_find_window_once "^${E2E_CAPTION}\$" >/dev/null; do
    box=$(e2e_wait_window '^設定ファイル.*エラー - Mosaiko$' 5) || break
    e2e_keys "$box" Return
    e2e_wait_window_gone "$box" 5 || e2e_fail "a settings box stayed"
    boxes=$((boxes + 1))
  done
  echo "$boxes"
}

start_as_user "$shared" links
boxes=$(close_settings_boxes)
[ "$boxes" -ge 1 ] || e2e_fail "no settings write-failure message at start-up"
main=$(e2e_main_window)
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
E2E_APP_PID=

cmp -s "$USER_HOME/.bashrc" "$E2E_TMP/bashrc.before" || e2e_fail "the user's .bashrc was written"
[ ! -e "$USER_HOME/planted.html" ] || e2e_fail "the blank page went through the other account's link"
for name in Mosaiko.ini aboutblank.html; do
  [ -L "$shared/$name" ] || e2e_fail "$name is no longer the other account's link"
done
[ "$(ls -A "$shared" | LC_ALL=C sort | tr '\n' ' ')" = "Mosaiko Mosaiko.ini ReadMe.txt aboutblank.html " ] ||
  e2e_fail "the shared folder holds $(ls -A "$shared" | tr '\n' ' ')"

# A settings file of the user's own that the user may not write.
own=$(e2e_make_app_dir own)
chown -R "$USER_NAME:" "$own"
printf '%s\r\n' ';hand-written, kept read-only' 'sdpath=/nowhere/' 'memo=keep' >"$own/Mosaiko.ini"
chown "$USER_NAME:" "$own/Mosaiko.ini"
chmod 0444 "$own/Mosaiko.ini"
cp "$own/Mosaiko.ini" "$E2E_TMP/ini.before"

start_as_user "$own" read-only
main=$(e2e_main_window)
e2e_close "$main"
box=$(e2e_wait_window '^設定ファイル作成エラー - Mosaiko$' 5) || e2e_fail "no write-failure message at exit"
e2e_keys "$box" Return
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
E2E_APP_PID=
cmp -s "$own/Mosaiko.ini" "$E2E_TMP/ini.before" || e2e_fail "the read-only settings file was replaced"
[ "$(stat -c %a "$own/Mosaiko.ini")" = 444 ] || e2e_fail "the settings file's mode changed"
