# The program loads only its own window library. In a shared sticky folder another account
# plants a library beside a user's copy of the program: the user, and root, get a message
# naming the file and the reason, and the planted code never runs; the user's own genuine
# library there is refused too. A truncated copy of the library and a library of another
# build beside a copy in a private folder are refused with a message, not a signal. Without
# /proc the program never loads a library found relative to the working folder.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || { e2e_log "SKIP: making accounts of its own needs root"; exit 77; }
USER_A=mosaiko-e2e-a-$$
USER_B=mosaiko-e2e-b-$$
as() { local user=$1; shift; setpriv --reuid "$user" --regid "$user" --init-groups "$@"; }

# The accounts' processes end before the accounts go; an account or home left behind fails the test.
users_cleanup() {
  local status=$? user pid home
  set +e
  for user in "$USER_A" "$USER_B"; do
    id "$user" >/dev/null 2>&1 || continue
    home=$(getent passwd "$user" | cut -d: -f6)
    for pid in $(ps -u "$user" -o pid=); do
      kill "$pid" 2>/dev/null && e2e_wait_exit "$pid" 5 || kill -9 "$pid" 2>/dev/null
    done
    if ! userdel --remove "$user" >>"$E2E_TMP/userdel.log" 2>&1 || id "$user" >/dev/null 2>&1 || [ -e "$home" ]; then
      e2e_log "FAIL: the test account $user or its home was not removed"
      status=1
    fi
  done
  (exit $status)
  e2e_cleanup
}
trap users_cleanup EXIT

useradd --create-home --shell /bin/bash "$USER_A" || e2e_fail "could not create account A"
useradd --create-home --shell /bin/bash "$USER_B" || e2e_fail "could not create account B"
PROGRAM_NAME=$(basename "$E2E_PROGRAM")
MARKER_DIR=$E2E_TMP/markers
mkdir -m 1777 "$MARKER_DIR"
# The accounts reach the test's folders, not what the test keeps in them.
chmod 0711 "$E2E_TMP"

# Compiles a shared library named libmosaiko-window.so into folder $1 whose constructor
# writes marker file $2; it has the window's entry point too.
plant() {
  local source=$E2E_TMP/planted.c
  cat >"$source" <<EOF
#include <fcntl.h>
#include <unistd.h>
__attribute__((constructor)) static void planted(void) { close(open("$2", O_WRONLY | O_CREAT, 0666)); }
int mosaiko_window_main(int argc, char** argv) { (void)argc; (void)argv; return 0; }
EOF
  gcc -shared -fPIC -o "$1/libmosaiko-window.so" "$source" || e2e_fail "could not compile the planted library"
}

# Runs program $2 as account $1 with a clean environment and no display; sets $status and
# $message (its error output).
run_as() {
  local user=$1 program=$2
  set +e
  message=$(as "$user" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$program" 2>&1 >/dev/null)
  status=$?
  set -e
}

# Expects the last run refused library $1 for reason $2, without loading anything.
expect_refused() {
  local what=$3
  [ "$status" -eq 1 ] || e2e_fail "$what: status $status, not 1 (message: $message)"
  [ "$message" = "Mosaiko: ウィンドウのライブラリ $1 を読み込みません: $2" ] ||
    e2e_fail "$what: the message was: $message"
  [ -z "$(ls -A "$MARKER_DIR")" ] || e2e_fail "$what: the planted library ran"
}

# Account A's copy of the program in a shared sticky folder; account B plants a library beside it.
shared=$E2E_TMP/shared
mkdir -m 1777 "$shared"
cp "$E2E_PROGRAM" "$shared/"
chown "$USER_A:" "$shared/$PROGRAM_NAME"
mkdir "$E2E_TMP/b"
plant "$E2E_TMP/b" "$MARKER_DIR/planted"
as "$USER_B" cp "$E2E_TMP/b/libmosaiko-window.so" "$shared/" || e2e_fail "account B could not plant its library"
[ "$(stat -c %U "$shared/libmosaiko-window.so")" = "$USER_B" ] || e2e_fail "the planted library is not B's"
for runner in "$USER_A" root; do
  run_as "$runner" "$shared/$PROGRAM_NAME"
  expect_refused "$shared/libmosaiko-window.so" "持ち主が root でもこのプログラムの持ち主でもありません。" \
    "B's library run by $runner"
done

# A's own genuine library in the shared folder: anyone could have put a file there first.
as "$USER_B" rm "$shared/libmosaiko-window.so"
cp "$E2E_WINDOW_LIBRARY" "$shared/"
chown "$USER_A:" "$shared/libmosaiko-window.so"
run_as "$USER_A" "$shared/$PROGRAM_NAME"
expect_refused "$shared/libmosaiko-window.so" "他のユーザーが書き込めるフォルダーにあります。" "A's library in the shared folder"

# Beside a copy in a private folder: a truncated copy of the library, then libraries of other builds.
private=$(e2e_make_app_dir private)
library=$private/libmosaiko-window.so
size=$(stat -c %s "$E2E_WINDOW_LIBRARY")
for cut in 4096 $((size / 2)) $((size - 1)); do
  head -c "$cut" "$E2E_WINDOW_LIBRARY" >"$library"
  run_as root "$private/$PROGRAM_NAME"
  expect_refused "$library" "壊れているか、途中で切れています。" "the library cut at $cut bytes"
done
other_build="このプログラムと一緒にビルドされたものではありません (ビルド ID が違います)。"
cp "$(readlink -f /lib/x86_64-linux-gnu/libz.so.1)" "$library"
run_as root "$private/$PROGRAM_NAME"
expect_refused "$library" "$other_build" "a copy of libz"
plant "$private" "$MARKER_DIR/private"
run_as root "$private/$PROGRAM_NAME"
expect_refused "$library" "$other_build" "a library built elsewhere"

# Without /proc: the working folder has a planted library at ../lib/<arch>/mosaiko/, the
# program is started by a path relative to it. It finds itself all the same and loads its
# own library, which then fails for want of a display.
if grep -q '^MOSAIKO_SANITIZE:BOOL=ON' "$(dirname "$E2E_PROGRAM")/CMakeCache.txt"; then
  e2e_log "the start without /proc is left out: the sanitizers need /proc"
  exit 0
fi
app=$(e2e_make_app_dir noproc)
mkdir -p "$E2E_TMP/work/bin" "$E2E_TMP/work/lib/x86_64-linux-gnu/mosaiko"
plant "$E2E_TMP/work/lib/x86_64-linux-gnu/mosaiko" "$MARKER_DIR/noproc"
set +e
message=$(cd "$E2E_TMP/work/bin" && env -u DISPLAY -u WAYLAND_DISPLAY unshare -m --propagation private \
  sh -c 'umount -l /proc && ! test -e /proc/self/exe && exec ../../noproc/"$0"' "$PROGRAM_NAME" 2>&1 >/dev/null)
status=$?
set -e
[ -z "$(ls -A "$MARKER_DIR")" ] || e2e_fail "without /proc the planted library ran"
[ "$status" -ne 0 ] || e2e_fail "without /proc and without a display the program succeeded"
grep -qi 'display' <<<"$message" || e2e_fail "without /proc the program did not reach the display: $message"
e2e_log "without /proc: status $status, $(head -n1 <<<"$message")"
