#!/usr/bin/env bash
# Takes the README's screenshot: Mosaiko under Xvfb with the sample cards chosen, both
# pages ticked, window frame included.
#   docs/screenshot.sh build/Mosaiko [OUTPUT.png]    (default: docs/mosaiko-window.png)
source "$(dirname "$0")/../tests/e2e/lib.sh"
DOCS=$(cd "$(dirname "$0")" && pwd)
OUTPUT=$(readlink -f "${2:-$DOCS/mosaiko-window.png}")

samples=$E2E_TMP/samples
"$DOCS/../samples/make-samples.sh" "$samples" >/dev/null
dir=$(e2e_make_app_dir)
printf '3dssdcard=0\r\nsdpath=%s/\r\nbmpuse1=1\r\nbmpuse2=1\r\n' "$samples" >"$dir/Mosaiko.ini"

E2E_SCREEN=1024x800x24 e2e_start_x
e2e_start_app "$dir"
main=$(e2e_main_window)
e2e_screenshot_framed "$OUTPUT" "$main"
