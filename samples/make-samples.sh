#!/usr/bin/env bash
# Writes a set of sample guild-card files, as the game exports them, into a folder:
#   SQ4GCARDP1.bmp, SQ4GCARDP2.bmp  card pages, 400x240, 24-bit BMP
#   SQ4GCARDQR.bmp                  the card's QR image, 267x267, 24-bit BMP, a real QR code
# Usage: samples/make-samples.sh [FOLDER]   (default: samples/card)
# Point Mosaiko at the folder by unticking the SD-card box and choosing it with "...".
source "$(dirname "$0")/../scripts/setup.sh"
ensure_packages imagemagick qrencode fonts-ipafont-gothic

OUT=${1:-$ROOT/samples/card}
mkdir -p "$OUT"
FONT=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A card page: a dark panel with a title bar, framed rows of text and a small emblem.
# $1 file, $2 page caption, $3 accent colour, then the rows ("label|value").
card_page() {
  local file=$1 caption=$2 accent=$3
  shift 3
  local draw=() y=74 row label value
  for row in "$@"; do
    label=${row%%|*}
    value=${row#*|}
    draw+=(-fill '#1c2a44' -stroke '#6f86b5' -draw "roundrectangle 16,$((y - 20)) 384,$((y + 12)) 6,6"
           -stroke none -fill '#b9c8e8' -annotate +28+$((y + 1)) "$label"
           -fill white -annotate +180+$((y + 1)) "$value")
    y=$((y + 38))
  done
  convert -size 400x240 gradient:'#0d1526-#22365e' \
    -fill "$accent" -draw 'rectangle 0,0 399,33' \
    -fill '#0d1526' -draw 'circle 370,17 370,5' -fill "$accent" -draw 'polygon 370,7 378,22 362,22' \
    -font "$FONT" -pointsize 17 -fill white -annotate +14+23 "$caption" \
    -pointsize 15 "${draw[@]}" \
    -stroke '#6f86b5' -fill none -draw 'rectangle 0,0 399,239' \
    -type TrueColor "BMP3:$file"
}

card_page "$OUT/SQ4GCARDP1.bmp" "ギルドカード 1/2" '#b5892f' \
  "ギルド名|アルカディア探索団" \
  "ギルドマスター|ユウナギ" \
  "冒険の日数|128日目" \
  "到達した大地|第3大地 銀嵐ノ霊峰"

card_page "$OUT/SQ4GCARDP2.bmp" "ギルドカード 2/2" '#3f8f6b' \
  "フォートレス|風馳ノ橇 Lv.7" \
  "討伐したモンスター|412体" \
  "採集した素材|96種" \
  "ひとこと|よろしくお願いします！"

# The QR image: a real QR code of the card's text, centred on white at 267x267.
printf 'SQ4GCARD|アルカディア探索団|ユウナギ|128|3' |
  qrencode --8bit -l M -s 7 -m 2 -o "$WORK/qr.png"
convert "$WORK/qr.png" -filter point -background white -gravity center -extent 267x267 \
  -type TrueColor "BMP3:$OUT/SQ4GCARDQR.bmp"

echo "Sample cards written to $OUT"
