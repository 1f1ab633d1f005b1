# Shared helpers for the end-to-end tests: each test runs the real program in its own
# X server, with a window manager (and a notification area when asked), from a fresh
# application folder. Sourced by tests/e2e/test_*.sh with the built program as $1.
#
# Everything started here is recorded and killed on exit, whatever way the test ends.
set -euo pipefail

E2E_PROGRAM=${1:?usage: test_*.sh <path-to-built-Mosaiko>}
E2E_PROGRAM=$(readlink -f "$E2E_PROGRAM")
# The window's library, which a copy of the program needs beside it.
E2E_WINDOW_LIBRARY=$(dirname "$E2E_PROGRAM")/libmosaiko-window.so
# The version tag of the build under test, from the project version in its CMake cache.
E2E_CAPTION="Mosaiko Version $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$E2E_PROGRAM")/CMakeCache.txt")"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/mosaiko-e2e.XXXXXX")
E2E_PIDS=()
E2E_APP_DIR=
E2E_APP_PID=

# Keep the program away from the user's own settings, runtime and temporary folders.
export HOME=$E2E_TMP/home
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
export XDG_CONFIG_HOME=$HOME/.config
export TMPDIR=$E2E_TMP/tmp
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# No session bus: one started on the program's behalf would outlive the test.
export DBUS_SESSION_BUS_ADDRESS=disabled:

e2e_log() { printf 'e2e: %s\n' "$*" >&2; }

# Ends the test as failed: keeps a screenshot when E2E_ARTIFACTS names a folder.
e2e_fail() {
  e2e_log "FAIL: $*"
  if [ -n "${E2E_ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS"
    import -window root "$E2E_ARTIFACTS/$(basename "$0" .sh)-failure.png" 2>/dev/null || true
  fi
  exit 1
}

# Ends what the test started and removes its folder; a process or file left behind fails the test.
e2e_cleanup() {
  local status=$?
  local i pid
  set +e
  # Newest first, so that the programs end before their window manager and X server.
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    e2e_wait_exit "$pid" 2 && continue
    kill -9 "$pid" 2>/dev/null
    e2e_wait_exit "$pid" 5 || { e2e_log "FAIL: process $pid outlived the test"; status=1; }
  done
  # A sanitized build reports its findings on the program's error output.
  if grep -lE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$E2E_TMP"/program-*.log >/dev/null 2>&1; then
    e2e_log "FAIL: the program reported a sanitizer finding"
    status=1
  fi
  if [ $status -ne 0 ] && compgen -G "$E2E_TMP/*.log" >/dev/null; then
    for log in "$E2E_TMP"/*.log; do
      [ -s "$log" ] && { e2e_log "--- $(basename "$log")"; cat "$log" >&2; }
    done
  fi
  rm -rf "$E2E_TMP" || { e2e_log "FAIL: could not remove $E2E_TMP"; status=1; }
  exit $status
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Records a background process so that the cleanup ends it.
e2e_track() { E2E_PIDS+=("$1"); }

# Waits until process $1 has ended, at most $2 seconds (fractions allowed).
e2e_wait_exit() {
  local pid=$1 deadline
  deadline=$(e2e_deadline "$2")
  while kill -0 "$pid" 2>/dev/null; do
    # A finished child stays a zombie until reaped; it no longer runs.
    [ "$(ps -o stat= -p "$pid" 2>/dev/null)" = Z ] && return 0
    e2e_past "$deadline" && return 1
    sleep 0.01
  done
}

# Time in microseconds, and the moment $1 seconds from now.
e2e_now() { echo "${EPOCHREALTIME//[.,]/}"; }
e2e_deadline() { awk -v now="$(e2e_now)" -v s="$1" 'BEGIN { printf "%.0f", now + s * 1000000 }'; }
e2e_past() { (($(e2e_now) >= $1)); }

# Polls command "$@" until it succeeds, at most $E2E_WAIT seconds (default 10).
e2e_until() {
  local deadline
  deadline=$(e2e_deadline "${E2E_WAIT:-10}")
  until "$@" >/dev/null 2>&1; do
    e2e_past "$deadline" && return 1
    sleep 0.02
  done
}

# Starts an own X server on a free display, then the window manager.
e2e_start_x() {
  exec 3>"$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  e2e_track $!
  exec 3>&-
  e2e_until test -s "$E2E_TMP/display" || e2e_fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$E2E_TMP/display")
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  e2e_track $!
  e2e_until wmctrl -m || e2e_fail "the window manager did not start"
}

# Starts a notification area at the bottom right of the screen.
e2e_start_tray() {
  trayer --edge bottom --align right --widthtype request --height 24 \
    --SetDockType true --expand false >"$E2E_TMP/trayer.log" 2>&1 &
  e2e_track $!
  # The panel has no width while empty, so it is found without --onlyvisible.
  e2e_until xdotool search --classname "^panel$" || e2e_fail "the notification area did not start"
}

# Makes a fresh application folder holding the program, its window library and ReadMe.txt;
# prints its path.
e2e_make_app_dir() {
  local dir=$E2E_TMP/${1:-app}
  mkdir -p "$dir"
  cp "$E2E_PROGRAM" "$E2E_WINDOW_LIBRARY" "$(dirname "$E2E_PROGRAM")/ReadMe.txt" "$dir/"
  echo "$dir"
}

# Starts the program from folder $1 (default: a fresh one); sets E2E_APP_DIR and E2E_APP_PID.
e2e_start_app() {
  E2E_APP_DIR=${1:-$(e2e_make_app_dir)}
  local name
  name=$(basename "$E2E_PROGRAM")
  "$E2E_APP_DIR/$name" >>"$E2E_TMP/program-$$-${#E2E_PIDS[@]}.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
}

e2e_find_window_once() { timeout 5 xdotool search --onlyvisible --name "$1" | head -n1 | grep .; }

# Waits for a visible window whose title matches the regular expression $1; prints its id.
e2e_wait_window() {
  local pattern=$1 deadline id
  deadline=$(e2e_deadline "${2:-10}")
  while :; do
    id=$(e2e_find_window_once "$pattern" || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    e2e_past "$deadline" && return 1
    sleep 0.02
  done
}

# Waits for the program's main window; prints its id.
e2e_main_window() { e2e_wait_window "^${E2E_CAPTION}\$" "${1:-10}" || e2e_fail "no window \"$E2E_CAPTION\""; }

# Waits until window $1 is no longer shown.
e2e_wait_window_gone() {
  local id=$1
  E2E_WAIT=${2:-10} e2e_until e2e_window_hidden "$id"
}
e2e_window_hidden() { ! xdotool getwindowname "$1" >/dev/null 2>&1 || ! xwininfo -id "$1" | grep -q 'IsViewable'; }

# Asks window $1 to close, as its frame's close button does.
e2e_close() { wmctrl -i -c "$1"; }

# Gives window $1 the keyboard focus and presses the keys that follow.
e2e_keys() {
  local id=$1; shift
  xdotool windowactivate --sync "$id" key --clearmodifiers "$@"
}

# Puts text $1 on the clipboard and pastes it into window $2 (Japanese survives this way).
e2e_paste() {
  printf %s "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
  local clip=$!
  e2e_track $clip
  e2e_until e2e_clipboard_is "$1" || e2e_fail "the clipboard did not take the text"
  e2e_keys "$2" ctrl+v
  sleep 0.1
  kill "$clip" 2>/dev/null || true
}
e2e_clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

# Writes the three card files (two 400x240 pages, a 267x267 QR image) into folder $1.
e2e_make_cards() {
  mkdir -p "$1"
  convert -size 400x240 gradient:'#204080-#e0c080' -type TrueColor BMP3:"$1/SQ4GCARDP1.bmp"
  convert -size 400x240 plasma:fractal -seed 5 -type TrueColor BMP3:"$1/SQ4GCARDP2.bmp"
  convert -size 267x267 pattern:checkerboard -type TrueColor BMP3:"$1/SQ4GCARDQR.bmp"
}

# Settings in application folder $1 that show card folder $2 with page 1 ticked as $3 and
# page 2 as $4.
e2e_settings_for_cards() {
  printf '%s\r\n' ";---$E2E_CAPTION 設定ファイル" '3dssdcard=0' "sdpath=$2/" "bmpuse1=$3" "bmpuse2=$4" \
    >"$1/Mosaiko.ini"
}

# Starts the program from a new application folder ($app) whose settings show a new card
# folder ($cards) holding the test cards, page 1 ticked as $1 and page 2 as $2; sets $main.
e2e_start_on_cards() {
  app=$(e2e_make_app_dir)
  cards=$E2E_TMP/cards
  e2e_make_cards "$cards"
  e2e_settings_for_cards "$app" "$cards" "$1" "$2"
  e2e_start_app "$app"
  main=$(e2e_main_window)
}

# Saves under name $2 in the open save dialog $1, then closes the success box.
e2e_save_in_dialog() {
  local done_box
  e2e_keys "$1" ctrl+a
  xdotool type --delay 20 "$2"
  e2e_keys "$1" Return
  done_box=$(e2e_wait_window '^Mosaiko$') || e2e_fail "no box after saving"
  e2e_keys "$done_box" Return
  e2e_wait_window_gone "$done_box" 5 || e2e_fail "the success box stayed"
}

# True once the clipboard offers a PNG image.
e2e_clipboard_has_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'; }

# Copies the card of main window $1 to the clipboard once; while the program has not taken
# up the card files yet, its warning is closed and this fails, so that it can be retried.
e2e_copy_card() {
  local warning
  e2e_keys "$1" ctrl+shift+c
  if warning=$(e2e_wait_window '^Mosaiko$' 2); then
    e2e_keys "$warning" Return
    e2e_wait_window_gone "$warning" 5
    # What the program noticed meanwhile it takes up a moment after the box has closed; a
    # new box before then would put it off again.
    sleep 1
    return 1
  fi
  e2e_clipboard_has_png
}

# Takes a screenshot of the whole screen, or of window $2, into file $1.
e2e_screenshot() { import -window "${2:-root}" "$1"; }

# Takes a screenshot of window $2 with the frame the window manager gives it into file $1.
e2e_screenshot_framed() {
  local frame
  frame=$(xwininfo -tree -id "$2" | awk '/Parent window id:/ { print $4 }')
  sleep 0.5
  e2e_screenshot "$1" "$frame"
  echo "Screenshot written to $1"
}

# Fails with message $2 unless command "${@:3}" succeeds.
e2e_check() {
  local what=$1; shift
  "$@" || e2e_fail "$what"
}

# A FUSE volume whose daemon the test can stop, as a network share that stops answering:
# bindfs shows folder $1 at $2, in a mount namespace of the test's own (its holder process is
# E2E_NS_HOLDER; e2e_in_ns runs a command there), so nothing outside meets the stopped volume.
# Skips the test (77) where FUSE or namespaces are missing. Whatever happens, the daemon runs
# again and the volume is unmounted at the end, or the test fails.
e2e_stoppable_volume() {
  if ! command -v bindfs >/dev/null || [ ! -e /dev/fuse ]; then
    e2e_log "SKIP: no FUSE here"
    exit 77
  fi
  if ! unshare -m --propagation private true 2>/dev/null; then
    e2e_log "SKIP: no mount namespace can be made here"
    exit 77
  fi
  E2E_VOLUME=$2
  unshare -m --propagation private sleep 600 &
  E2E_NS_HOLDER=$!
  e2e_track "$E2E_NS_HOLDER"
  e2e_until e2e_own_namespace || e2e_fail "no mount namespace was made"
  mkdir -p "$1" "$E2E_VOLUME"
  # nsenter runs bindfs in its own process, so that $! is the daemon.
  nsenter -t "$E2E_NS_HOLDER" -m bindfs -f "$1" "$E2E_VOLUME" >>"$E2E_TMP/bindfs.log" 2>&1 &
  E2E_FUSE_DAEMON=$!
  trap 'e2e_release_volume; e2e_cleanup' EXIT
  e2e_until e2e_mounted "$E2E_VOLUME" || e2e_fail "bindfs did not mount the volume"
}
e2e_own_namespace() { [ "$(readlink "/proc/$E2E_NS_HOLDER/ns/mnt")" != "$(readlink /proc/self/ns/mnt)" ]; }
e2e_in_ns() { nsenter -t "$E2E_NS_HOLDER" -m "$@"; }
e2e_mounted() { e2e_in_ns grep -q " $1 " /proc/self/mountinfo; }

# Stops the volume's daemon: calls on the volume then wait in the kernel.
e2e_stop_volume() {
  kill -STOP "$E2E_FUSE_DAEMON"
  [ "$(ps -o stat= -p "$E2E_FUSE_DAEMON" | cut -c1)" = T ] || e2e_fail "the FUSE daemon did not stop"
}

e2e_release_volume() {
  local status=$?
  kill -CONT "$E2E_FUSE_DAEMON" 2>/dev/null || true
  if e2e_mounted "$E2E_VOLUME"; then
    e2e_in_ns fusermount -u "$E2E_VOLUME" 2>/dev/null || e2e_in_ns umount -l "$E2E_VOLUME" || true
  fi
  if e2e_mounted "$E2E_VOLUME"; then
    e2e_log "FAIL: the FUSE volume could not be unmounted"
    status=1
  fi
  e2e_wait_exit "$E2E_FUSE_DAEMON" 5 ||
    { kill -KILL "$E2E_FUSE_DAEMON" 2>/dev/null; e2e_log "FAIL: bindfs did not end"; status=1; }
  return $status
}

# A session bus of the test's own, through which the accessibility bus starts, for the
# program and for tree queries over AT-SPI.
e2e_accessibility_bus() {
  dbus-daemon --session --nofork --print-address=4 4>"$E2E_TMP/bus" >"$E2E_TMP/dbus.log" 2>&1 &
  E2E_BUS=$!
  e2e_track "$E2E_BUS"
  e2e_until test -s "$E2E_TMP/bus" || e2e_fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
  export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Tracks every process below process $1 (default: the session bus; the accessibility bus and
# its registry), so that the cleanup ends them too.
e2e_track_bus_children() {
  local pid
  for pid in $(ps -o pid= --ppid "${1:-$E2E_BUS}"); do
    e2e_track "$pid"
    e2e_track_bus_children "$pid"
  done
}

# Runs the program in folder $1 inside the stoppable volume's mount namespace, logging to
# $2. LeakSanitizer (in the sanitizer build) stops every thread at exit, and a thread still
# waiting on the stopped volume cannot be stopped: the leak check is left out of such a run.
e2e_start_in_ns() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    nsenter -t "$E2E_NS_HOLDER" -m "$1/Mosaiko" >>"$E2E_TMP/$2" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
}
