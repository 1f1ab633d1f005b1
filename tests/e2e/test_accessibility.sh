# A screen reader finds every control that takes the focus by its name over AT-SPI (the drive
# list too, not by its entry), never the hidden socket text box; the pictures are images; a
# frame's found/missing mark is in its name and description, and a change of the mark is
# announced; Tab reaches the preview; without a card the preview's hint is read.
source "$(dirname "$0")/lib.sh"

tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$@"; }

e2e_start_x
e2e_accessibility_bus

e2e_start_on_cards 1 1
E2E_WAIT=15 e2e_until tree check Mosaiko || {
  tree check Mosaiko >&2 || true
  e2e_fail "the accessibility tree lacks names or marks"
}
e2e_track_bus_children
tree dump Mosaiko >"$E2E_TMP/tree.txt"
grep -q "'○：世界樹の迷宮IVのギルドカードQR画像" "$E2E_TMP/tree.txt" || e2e_fail "the QR frame is not marked found"

# Without a mouse, Tab reaches the preview (whose keys then scroll the card).
preview_focused() { [ "$(tree focused Mosaiko)" = "プレビュー" ]; }
for _ in $(seq 12); do
  preview_focused && break
  e2e_keys "$main" Tab
  E2E_WAIT=1 e2e_until preview_focused || true
done
preview_focused || e2e_fail "Tab never reached the preview: the focus is on $(tree focused Mosaiko)"

# The QR file goes: the QR frame's mark turns to "×", and screen readers hear of it.
tree wait-mark Mosaiko × 10 >"$E2E_TMP/announced.txt" 2>&1 &
listener=$!
e2e_track $listener
e2e_until grep -q listening "$E2E_TMP/announced.txt" || e2e_fail "the event listener did not start"
rm "$cards/SQ4GCARDQR.bmp"
wait $listener || e2e_fail "no name change announced for the missing QR image: $(cat "$E2E_TMP/announced.txt")"
E2E_WAIT=5 e2e_until tree check Mosaiko || e2e_fail "the tree lacks names or marks once the QR image is gone"
# With the card gone, the preview says what to do instead of showing an empty box.
tree dump Mosaiko >"$E2E_TMP/tree-without-card.txt"
grep -q "label *S *'ギルドカード画像が見つかりません。.*「...」" "$E2E_TMP/tree-without-card.txt" ||
  e2e_fail "no hint in the preview without a card"

e2e_close "$main"
e2e_wait_exit "$E2E_APP_PID" 5 || e2e_fail "the program did not end"
