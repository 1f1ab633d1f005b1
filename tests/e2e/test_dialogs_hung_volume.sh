# Neither file dialog holds up the window on a volume that does not answer (a FUSE volume
# whose daemon is stopped): with the stopped volume's folder typed into the folder dialog or
# the save dialog, the window still answers a screen reader, and SIGTERM ends the program
# within 3 s with its settings written, the dialog with it. The volume and the program live
# in a mount namespace of their own; the test is skipped where FUSE or namespaces are missing.
source "$(dirname "$0")/lib.sh"

tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$@"; }

backing=$E2E_TMP/backing
volume=$E2E_TMP/volume
mkdir -p "$backing/inside"
e2e_stoppable_volume "$backing" "$volume"
e2e_stop_volume

e2e_start_x
e2e_accessibility_bus

cards=$E2E_TMP/cards
e2e_make_cards "$cards"

# True while a thread of process $1 waits for the stopped volume.
waits_on_volume() { grep -qs fuse /proc/"$1"/task/*/wchan /proc/"$1"/task/*/stack; }

# Opens a dialog with command "$1" in a fresh start of the program, waits for its window
# (title matching $2), types the stopped volume's folder ($3) into it; then the window must
# still answer and SIGTERM must end the program and the dialog in time.
type_stopped_folder_then_end() {
  local open=$1 title=$2 typed=$3 app dialog dialog_pid started status=0
  app=$(e2e_make_app_dir "app-$RANDOM")
  e2e_settings_for_cards "$app" "$cards" 1 1
  e2e_start_in_ns "$app" program-dialogs.log
  main=$(e2e_main_window)
  e2e_track_bus_children
  E2E_WAIT=15 e2e_until tree answers "$E2E_APP_PID" || e2e_fail "the window is not on the accessibility bus"

  $open
  dialog=$(e2e_wait_window "$title") || e2e_fail "no dialog \"$title\""
  dialog_pid=$(xdotool getwindowpid "$dialog")
  e2e_track "$dialog_pid"
  e2e_keys "$dialog" ctrl+a
  xdotool type --delay 20 "$typed"
  E2E_WAIT=5 e2e_until waits_on_volume "$dialog_pid" || e2e_fail "the dialog never asked the stopped volume"

  timeout 5 /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" answers "$E2E_APP_PID" ||
    e2e_fail "the window does not answer while the dialog waits on the stopped volume"

  # The settings the program writes as it ends, not those it was started with.
  rm "$app/Mosaiko.ini"
  started=$(e2e_now)
  kill -TERM "$E2E_APP_PID"
  e2e_wait_exit "$E2E_APP_PID" 3 || e2e_fail "the program did not end within 3 s of SIGTERM"
  e2e_log "ended $((($(e2e_now) - started) / 1000)) ms after SIGTERM"
  wait "$E2E_APP_PID" || status=$?
  [ "$status" = 0 ] || e2e_fail "the program ended with status $status"
  e2e_wait_exit "$dialog_pid" 3 || e2e_fail "the dialog outlived the program"
  grep -qF "sdpath=$cards/"$'\r' "$app/Mosaiko.ini" ||
    e2e_fail "the settings were not written: $(tr -d '\r' <"$app/Mosaiko.ini" 2>&1)"
}

press_folder_button() { tree press "$E2E_APP_PID" フォルダを選ぶ || e2e_fail "the folder button could not be pressed"; }
save_as() { e2e_keys "$main" ctrl+s; }

type_stopped_folder_then_end press_folder_button '^ギルドカードが存在するフォルダの指定' "$volume/inside/"
type_stopped_folder_then_end save_as " - ${E2E_CAPTION}\$" "$volume/inside/card.png"
