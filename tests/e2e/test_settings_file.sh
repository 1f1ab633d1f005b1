# The settings file with the real program: a first start writes it silently, a maximized
# window asked for by the file opens maximized and is written back with its normal bounds,
# and a settings path that cannot be written gives the two warnings and no write at exit.
source "$(dirname "$0")/lib.sh"

ini_line() { tr -d '\r' <"$1/Mosaiko.ini" | sed -n "${2}p"; }

e2e_start_x

# First start: no box, the file is there at once with its fourteen CR LF lines.
e2e_start_app
app=$E2E_APP_DIR
main=$(e2e_main_window)
e2e_find_window_once ' - Mosaiko$' >/dev/null && e2e_fail "a box came up at the first start"
[ -f "$app/Mosaiko.ini" ] || e2e_fail "the first start wrote no settings file"
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
[ "$(grep -c $'\r$' "$app/Mosaiko.ini")" = 14 ] || e2e_fail "the file does not hold fourteen CR LF lines"
[ "$(ini_line "$app" 1)" = ";---$E2E_CAPTION 設定ファイル" ] || e2e_fail "first line: $(ini_line "$app" 1)"
[ "$(ini_line "$app" 13)" = $'qrtext=QR画像の\t余白にメモを\t残せます。' ] || e2e_fail "memo line: $(ini_line "$app" 13)"

# Maximized by the file: the geometry lines become the normal bounds and are written back.
sed -i -e 's/^window_x=.*/window_x=1500\r/' -e 's/^window_y=.*/window_y=750\r/' \
  -e 's/^window_w=.*/window_w=9000\r/' -e 's/^window_h=.*/window_h=10995\r/' \
  -e 's/^window_mode=.*/window_mode=2\r/' "$app/Mosaiko.ini"
e2e_start_app "$app"
main=$(e2e_main_window)
maximized() { xprop -id "$main" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'; }
e2e_until maximized || e2e_fail "the window did not open maximized"
e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the maximized program did not end"
geometry=$(for n in 2 3 4 5 6; do ini_line "$app" $n; done | tr '\n' ' ')
[ "$geometry" = "window_x=1500 window_y=750 window_w=9000 window_h=10995 window_mode=2 " ] ||
  e2e_fail "written back as: $geometry"

# The settings path is taken by a folder: two warnings at start-up, none at exit.
blocked=$(e2e_make_app_dir blocked)
mkdir "$blocked/Mosaiko.ini"
e2e_start_app "$blocked"
for box in write-error skip-warning; do
  id=$(e2e_wait_window '^設定ファイル作成エラー - Mosaiko$') || e2e_fail "no $box box"
  e2e_keys "$id" Return
  e2e_wait_window_gone "$id" 5 || e2e_fail "the $box box stayed"
done
main=$(e2e_main_window)
e2e_close "$main"
# A box at exit would keep the program running.
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end after the warnings"
[ -d "$blocked/Mosaiko.ini" ] || e2e_fail "the folder in the settings path was replaced"
