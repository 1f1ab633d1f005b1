#!/usr/bin/env bash
# Takes the screenshots of the Japanese desktop under Xvfb: the window with every caption
# whole, the save dialog and the overwrite question, each with its window frame.
#   docs/screenshots-ja.sh build/Mosaiko [OUTPUT-FOLDER]    (default: docs/)
# writes captions.png, save-dialog-ja.png and question-ja.png.
source "$(dirname "$0")/../tests/e2e/lib.sh"
DOCS=$(cd "$(dirname "$0")" && pwd)
OUT=$(readlink -f "${2:-$DOCS}")

samples=$E2E_TMP/samples
"$DOCS/../samples/make-samples.sh" "$samples" >/dev/null
dir=$(e2e_make_app_dir)
printf '3dssdcard=0\r\nsdpath=%s/\r\nbmpuse1=1\r\nbmpuse2=0\r\n' "$samples" >"$dir/Mosaiko.ini"

E2E_SCREEN=1024x800x24 e2e_start_x
e2e_start_app "$dir"
main=$(e2e_main_window)
e2e_screenshot_framed "$OUT/captions.png" "$main"

e2e_keys "$main" alt+f a
dialog=$(e2e_wait_window ' - Mosaiko Version 0\.0\.2$') || e2e_fail "the save dialog did not open"
e2e_screenshot_framed "$OUT/save-dialog-ja.png" "$dialog"
e2e_keys "$dialog" Return
done_box=$(e2e_wait_window '^Mosaiko$') || e2e_fail "no box after saving"
e2e_keys "$done_box" Return
e2e_wait_window_gone "$done_box" 5 || e2e_fail "the success box stayed"

# Saving under the same name again asks before overwriting.
e2e_keys "$main" alt+f a
dialog=$(e2e_wait_window ' - Mosaiko Version 0\.0\.2$') || e2e_fail "the save dialog did not open"
e2e_keys "$dialog" Return
question=$(e2e_wait_window ' - 上書き確認$') || e2e_fail "no overwrite question"
e2e_screenshot_framed "$OUT/question-ja.png" "$question"
e2e_keys "$question" Escape
e2e_wait_window_gone "$question" 5 || e2e_fail "the question stayed"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
