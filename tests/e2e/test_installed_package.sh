# The Debian package, installed on this machine and used by an ordinary user: the program in
# /usr/bin, started by its lower-case command, starts silently, keeps its settings in the
# user's ~/.config as Mosaiko.ini, opens the save dialog in ~/Pictures and saves a card
# there, and leaves nothing beside itself. The package and the user are removed again at
# the end. Needs root (apt-get, useradd); skips without.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || { e2e_log "SKIP: installing a package needs root"; exit 77; }
if dpkg-query -W -f='${Status}' mosaiko 2>/dev/null | grep -q 'ok installed'; then
  e2e_log "SKIP: mosaiko is installed on this machine already; leaving it alone"
  exit 77
fi

BUILD_DIR=$(dirname "$E2E_PROGRAM")
USER_NAME=mosaiko-e2e-$$
USER_HOME=
INSTALLED=
apt_quiet() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"; }

user_has_no_processes() { ! pgrep -u "$USER_NAME"; }

# Ends every process of the test user, then removes the user and its home; fails when either stays.
remove_user() {
  getent passwd "$USER_NAME" >/dev/null || return 0
  pkill -KILL -u "$USER_NAME"
  e2e_until user_has_no_processes || e2e_log "still running as $USER_NAME: $(pgrep -a -u "$USER_NAME")"
  userdel --remove "$USER_NAME" >"$E2E_TMP/userdel.log" 2>&1
  ! getent passwd "$USER_NAME" >/dev/null && [ ! -e "$USER_HOME" ]
}

# The program is stopped before its package goes; the lib's cleanup follows.
package_cleanup() {
  local status=$?
  set +e
  if [ -n "$E2E_APP_PID" ]; then
    kill "$E2E_APP_PID" 2>/dev/null && e2e_wait_exit "$E2E_APP_PID" 5
  fi
  [ -n "$INSTALLED" ] && { apt_quiet purge mosaiko >"$E2E_TMP/purge.log" 2>&1 || e2e_log "could not remove the package"; }
  remove_user || { e2e_log "FAIL: the user $USER_NAME or its home outlived the test"; status=1; }
  (exit $status)
  e2e_cleanup
}
trap package_cleanup EXIT

cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
  e2e_fail "cpack could not build the package"
deb=$(ls "$E2E_TMP"/package/mosaiko_*.deb)
INSTALLED=yes
apt_quiet install --no-install-recommends "$deb" >"$E2E_TMP/apt.log" 2>&1 || e2e_fail "apt-get refused the package"
[ -x /usr/bin/Mosaiko ] || e2e_fail "no /usr/bin/Mosaiko after installing"
[ "$(command -v mosaiko)" = /usr/bin/mosaiko ] || e2e_fail "no mosaiko command on the PATH after installing"
for needed in xdg-utils fonts-ipafont-gothic qt6-translations-l10n; do
  dpkg-deb -f "$deb" Depends | grep -qw "$needed" || e2e_fail "the package does not depend on $needed"
done

USER_HOME=/home/$USER_NAME
useradd --create-home --home-dir "$USER_HOME" --shell /bin/bash "$USER_NAME" || e2e_fail "could not create a user"
as_user() { setpriv --reuid "$USER_NAME" --regid "$USER_NAME" --init-groups "$@"; }
as_user mkdir -p "$USER_HOME/Pictures" "$USER_HOME/cards" "$USER_HOME/.run"
chmod 0700 "$USER_HOME/.run"
e2e_make_cards "$USER_HOME/cards"
chown -R "$USER_NAME:" "$USER_HOME/cards"

e2e_start_x

# Starts the installed program as the user, from the desktop's path, with a clean environment
# and no session bus, as from a shell of su or ssh: the program must not leave one behind.
start_installed() {
  as_user env -i PATH=/usr/bin:/bin HOME="$USER_HOME" USER="$USER_NAME" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$USER_HOME/.run" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    mosaiko >>"$E2E_TMP/program-installed-$1.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
}
ini=$USER_HOME/.config/Mosaiko/Mosaiko.ini

# First start: no warning box, the settings file appears under the user's ~/.config.
start_installed 1
main=$(e2e_main_window)
e2e_find_window_once ' - Mosaiko$' >/dev/null && e2e_fail "a box came up at the first start"
# Docks match the window with its desktop entry by the window's class.
xprop -id "$main" WM_CLASS | grep -q '"Mosaiko"$' || e2e_fail "the window's class is $(xprop -id "$main" WM_CLASS)"
[ -f "$ini" ] || e2e_fail "no settings file at $ini"
[ "$(stat -c %U "$ini")" = "$USER_NAME" ] || e2e_fail "the settings file does not belong to the user"
[ -f "$USER_HOME/.run/Mosaiko/aboutblank.html" ] || e2e_fail "no blank page in the user's runtime folder"
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
E2E_APP_PID=

# Second start over the card folder: save through the real dialog, which opens in ~/Pictures.
printf '%s\r\n' '3dssdcard=0' "sdpath=$USER_HOME/cards/" 'bmpuse1=1' 'bmpuse2=1' >>"$ini"
start_installed 2
main=$(e2e_main_window)
e2e_keys "$main" alt+f a
dialog=$(e2e_wait_window " - ${E2E_CAPTION}\$") || e2e_fail "the save dialog did not open"
e2e_save_in_dialog "$dialog" mycard.png
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end after saving"
E2E_APP_PID=
# Nothing of the user's runs on (a session bus started for the program would); the program
# itself may still wait to be reaped by this shell.
users_running() { ps -u "$USER_NAME" -o pid=,stat=,args= | awk '$2 !~ /^Z/'; }
nothing_runs() { [ -z "$(users_running)" ]; }
e2e_until nothing_runs || e2e_fail "the program left processes behind: $(users_running)"

png=$USER_HOME/Pictures/mycard.png
[ -f "$png" ] || e2e_fail "the card was not saved in ~/Pictures"
[ "$(identify -format '%wx%h' "$png")" = "400x747" ] || e2e_fail "the saved card is $(identify -format '%wx%h' "$png")"
[ "$(grep -c $'\r$' "$ini")" = 14 ] || e2e_fail "the exit did not write the settings file afresh"
grep -q $'^bmpuse2=1\r$' "$ini" || e2e_fail "the settings file lost the page choice"
[ ! -e "$USER_HOME/.run/Mosaiko/~tmp.bmp" ] || e2e_fail "~tmp.bmp outlived the program"
leftovers=$(ls -A /usr/bin | grep -E '^(Mosaiko\.ini|~tmp\.bmp|aboutblank\.html|\.write-probe-.*)$' || true)
[ -z "$leftovers" ] || e2e_fail "files beside the installed program: $leftovers"
