#!/usr/bin/env bash
# Takes the README's screenshot: Mosaiko under Xvfb with the sample cards of samples/card
# chosen, both pages ticked, window frame included; SCALE=2 takes it at twice the size, as a
# desktop scaled 2x shows it.
#   docs/screenshot.sh build/Mosaiko [OUTPUT.png]    (default: docs/mosaiko-window.png)
source "$(dirname "$0")/../tests/e2e/lib.sh"
DOCS=$(cd "$(dirname "$0")" && pwd)
OUTPUT=$(readlink -f "${2:-$DOCS/mosaiko-window.png}")

samples=$(cd "$DOCS/.." && pwd)/samples/card
"$DOCS/../samples/make-samples.sh" "$samples" >/dev/null
dir=$(e2e_make_app_dir)
printf '3dssdcard=0\r\nsdpath=%s/\r\nbmpuse1=1\r\nbmpuse2=1\r\n' "$samples" >"$dir/Mosaiko.ini"

scale=${SCALE:-1}
export QT_SCALE_FACTOR=$scale
E2E_SCREEN=$((1024 * scale))x$((800 * scale))x24 e2e_start_x
e2e_start_app "$dir"
main=$(e2e_main_window)
e2e_screenshot_framed "$OUTPUT" "$main"
