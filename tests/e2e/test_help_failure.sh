# Help and the home page go to the desktop's opener (xdg-open, here a script first on the
# PATH). When the opener fails, the program says so in its box; when it succeeds, no box.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/bin"
opener_exits() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\nexit %s\n' "$E2E_TMP/opened" "$1" >"$E2E_TMP/bin/xdg-open"
  chmod +x "$E2E_TMP/bin/xdg-open"
}
opened_count() { [ -e "$E2E_TMP/opened" ] && wc -l <"$E2E_TMP/opened" || echo 0; }
asked_more_than() { (($(opened_count) > $1)); }
export PATH=$E2E_TMP/bin:$PATH

e2e_start_x
e2e_start_app
main=$(e2e_main_window)

# Opens with key $1 (a menu item's keys), expects the opener to be asked for $2.
ask() {
  local before
  before=$(opened_count)
  # shellcheck disable=SC2086 # one key or several
  e2e_keys "$main" $1
  E2E_WAIT=5 e2e_until asked_more_than "$before" || e2e_fail "$1 did not call the opener"
  [ "$(tail -n1 "$E2E_TMP/opened")" = "$2" ] || e2e_fail "$1 opened $(tail -n1 "$E2E_TMP/opened"), not $2"
}

opener_exits 4
ask F1 "$E2E_APP_DIR/ReadMe.txt"
box=$(e2e_wait_window '^Mosaiko$' 5) || e2e_fail "no box when the opener failed on the ReadMe"
e2e_keys "$box" Return
e2e_wait_window_gone "$box" 5 || e2e_fail "the failure box stayed"

ask "alt+h w" https://mosaiko.example.org/
box=$(e2e_wait_window '^Mosaiko$' 5) || e2e_fail "no box when the opener failed on the home page"
e2e_keys "$box" Return
e2e_wait_window_gone "$box" 5 || e2e_fail "the failure box stayed"

opener_exits 0
ask F1 "$E2E_APP_DIR/ReadMe.txt"
! e2e_wait_window '^Mosaiko$' 2 >/dev/null || e2e_fail "a box came although the opener succeeded"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
