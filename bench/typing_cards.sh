# Sourced by the typing benchmarks: an X server, and two application folders whose settings
# choose a card folder and both pages, one with the sample cards ($normal_app) and one with
# the same cards' pages scaled to 1600x960 ($large_app).
export DBUS_SESSION_BUS_ADDRESS=disabled:

e2e_start_x

app_for_cards() {
  local cards=$1 dir
  dir=$(e2e_make_app_dir "app-$(basename "$cards")")
  printf '3dssdcard=0\r\nsdpath=%s/\r\nbmpuse1=1\r\nbmpuse2=1\r\n' "$cards" >"$dir/Mosaiko.ini"
  echo "$dir"
}
"$ROOT/samples/make-samples.sh" "$E2E_TMP/normal" >/dev/null
mkdir -p "$E2E_TMP/large"
for page in SQ4GCARDP1 SQ4GCARDP2; do
  convert "$E2E_TMP/normal/$page.bmp" -scale 1600x960 -type TrueColor "BMP3:$E2E_TMP/large/$page.bmp"
done
cp "$E2E_TMP/normal/SQ4GCARDQR.bmp" "$E2E_TMP/large/"
normal_app=$(app_for_cards "$E2E_TMP/normal")
large_app=$(app_for_cards "$E2E_TMP/large")
