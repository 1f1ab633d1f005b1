#!/usr/bin/env bash
# One-shot CPU of the command line against ImageMagick's convert doing the same composition:
# both card pages, the QR image beneath them and three memo lines beside it on the card's
# background, written as PNG. Runs alternate between the two; the user+sys CPU of each run
# comes from the shell's own timing of the child. Prints each run, the medians and the ratio.
#   bench/compose.sh build/Mosaiko [RUNS]     (goal: at most 0.7x convert)
set -euo pipefail
PROGRAM=$(realpath "$1")
RUNS=${2:-15}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$ROOT/samples/make-samples.sh" "$WORK/card" >/dev/null
printf 'QR画像の\n余白にメモを\n残せます。\n' >"$WORK/memo.txt"
FONT=$(fc-match -f '%{file}' IPAPGothic)

mosaiko() {
  "$PROGRAM" compose --folder "$WORK/card" --pages 1,2 --memo-file "$WORK/memo.txt" -o "$WORK/mosaiko.png"
}

# The same card as convert draws it: the lines 14 pixels apart from row 482, column 270.
imagemagick() {
  convert -size 400x747 xc:'#F0F0F0' \
    "$WORK/card/SQ4GCARDP1.bmp" -geometry +0+0 -composite \
    "$WORK/card/SQ4GCARDP2.bmp" -geometry +0+240 -composite \
    "$WORK/card/SQ4GCARDQR.bmp" -geometry +0+480 -composite \
    -font "$FONT" -pointsize 12 -fill black -gravity NorthWest \
    -annotate +270+482 'QR画像の' -annotate +270+496 '余白にメモを' -annotate +270+510 '残せます。' \
    "$WORK/convert.png"
}

# The CPU seconds (user + sys) of one run.
cpu_of() {
  local TIMEFORMAT='%3U %3S' times
  times=$({ time "$1" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.3f\n", $1 + $2 }' <<<"$times"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of each first, so that both start with their files cached.
mosaiko
imagemagick
: >"$WORK/mosaiko.cpu"
: >"$WORK/convert.cpu"
for ((run = 1; run <= RUNS; run++)); do
  m=$(cpu_of mosaiko)
  c=$(cpu_of imagemagick)
  echo "run $run: compose ${m}s convert ${c}s"
  echo "$m" >>"$WORK/mosaiko.cpu"
  echo "$c" >>"$WORK/convert.cpu"
done
m=$(median <"$WORK/mosaiko.cpu")
c=$(median <"$WORK/convert.cpu")
echo "median CPU: compose ${m}s, convert ${c}s, ratio $(awk -v m="$m" -v c="$c" 'BEGIN { printf "%.2f", m / c }')"
