#!/usr/bin/env bash
# The saved card's PNG size against Qt's writer over a broad set of card pages: fractal and
# smooth plasma, linear and radial gradients, noise, patterns, photographs, shapes, text, flat
# colour, some as large pages, and the sample cards. ImageMagick makes the pages; each is
# composed alone and with another page, with four memos (bench/bench_png_corpus.cpp), and
# encoded by our writer and by Qt's.
#   bench/png_corpus.sh build/bench/bench_png_corpus    (goal: worst_vs_zlib6 at most 1, larger 0)
set -euo pipefail
PROGRAM=$(realpath "$1")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$ROOT/samples/make-samples.sh" "$WORK/sample" >/dev/null
P=$WORK/pages
mkdir -p "$P"
cp "$WORK/sample/SQ4GCARDP1.bmp" "$P/sample1.bmp"
cp "$WORK/sample/SQ4GCARDP2.bmp" "$P/sample2.bmp"
FONT=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
S=400x240
convert -size $S -seed 1 plasma:fractal "$P/fractal1.png"
convert -size $S -seed 2 plasma:fractal "$P/fractal2.png"
convert -size $S -seed 9 plasma:fractal -blur 0x1 "$P/fractal_blur.png"
convert -size 1600x960 -seed 10 plasma:fractal "$P/fractal_large.png"
convert -size $S -seed 3 plasma:red-blue "$P/plasma_smooth.png"
convert -size $S -seed 4 plasma: -blur 0x2 "$P/plasma_blur.png"
convert -size $S gradient:'#0d1526-#22365e' "$P/gradient_v.png"
convert -size $S -define gradient:angle=45 gradient:'#ff8040-#2040c0' "$P/gradient_diag.png"
convert -size 1600x960 gradient:'#0d1526-#22365e' "$P/gradient_large.png"
convert -size $S gradient:'#000-#fff' -seed 8 -attenuate 0.2 +noise Gaussian "$P/gradient_noisy.png"
convert -size $S radial-gradient:'#fff0d0-#402010' "$P/radial.png"
convert -size $S radial-gradient:white-black "$P/radial_bw.png"
convert -size 1600x960 radial-gradient:'#fff0d0-#402010' "$P/radial_large.png"
convert -size 1600x960 radial-gradient:'#fff0d0-#402010' -resize 400x240! "$P/radial_resized.png"
convert -size $S xc:gray50 -seed 5 +noise Gaussian "$P/noise_gauss.png"
convert -size $S xc:'#335599' -seed 6 -attenuate 0.3 +noise Uniform "$P/noise_light.png"
convert -size $S xc: -seed 7 +noise Random "$P/noise_random.png"
convert -size $S pattern:checkerboard "$P/pattern_checker.png"
convert -size $S pattern:hexagons "$P/pattern_hex.png"
convert -size $S pattern:bricks -fill '#a04020' -opaque black "$P/pattern_bricks.png"
convert rose: -resize 400x240! "$P/photo_rose.png"
convert logo: -resize 400x240! "$P/photo_logo.png"
convert wizard: -resize 400x240! "$P/photo_wizard.png"
convert -size $S xc:black -fill '#00ff88' -stroke white -draw 'circle 200,120 200,20' \
  -draw 'rectangle 20,20 120,220' -draw 'line 0,0 399,239' "$P/shapes.png"
convert -size $S xc:white -font "$FONT" -pointsize 16 -fill black \
  -annotate +10+30 'ギルドカード テキスト 1234567890 abcdefg' -annotate +10+70 'アルカディア探索団 ユウナギ 第3大地' \
  -annotate +10+110 'よろしくお願いします！ 討伐したモンスター 412体' -annotate +10+150 'Lorem ipsum dolor sit amet' \
  -annotate +10+190 '採集した素材 96種 フォートレス Lv.7' "$P/text_white.png"
convert -size $S xc:'#336699' "$P/flat.png"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
MOSAIKO_PNG_PAGES=$P MOSAIKO_PNG_QR=$WORK/sample/SQ4GCARDQR.bmp "$PROGRAM"
