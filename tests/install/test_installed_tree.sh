# Installs the build into a scratch prefix, as a package would lay it out, and checks that a
# desktop finds everything there: the program and its window library, its help text where help looks for it, a
# valid desktop entry with Japanese texts, the icon, valid AppStream metadata, the manual
# pages and the Debian changelog and copyright file.
set -euo pipefail
BUILD_DIR=${1:?usage: test_installed_tree.sh <build-folder>}
STAGE=$(mktemp -d "${TMPDIR:-/tmp}/mosaiko-install.XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD_DIR" --prefix "$STAGE/usr" >/dev/null
usr=$STAGE/usr
id=org.example.Mosaiko
[ -x "$usr/bin/Mosaiko" ] || fail "no program in bin/"
# The window is the program's private library, found from the program's own folder.
library=$(find "$usr/lib" -name libmosaiko-window.so)
[[ $library == "$usr"/lib/*/mosaiko/libmosaiko-window.so ]] || fail "no window library in lib/<architecture>/mosaiko/"
# The lower-case command leads to the program, which keeps its own name for its settings.
[ "$(readlink "$usr/bin/mosaiko")" = Mosaiko ] || fail "bin/mosaiko is not a link to Mosaiko"
for page in man/man1/mosaiko.1.gz man/ja/man1/mosaiko.1.gz man/man1/Mosaiko.1.gz; do
  gzip -dc "$usr/share/$page" | grep -q '^\.TH MOSAIKO 1' || fail "no manual page share/$page"
done
gzip -dc "$usr/share/doc/mosaiko/changelog.gz" | head -1 | grep -q '^mosaiko (' || fail "no Debian changelog"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$usr/share/doc/mosaiko/copyright" || fail "no machine-readable copyright file"
# Help looks for ReadMe.txt in share/mosaiko beside the program's bin folder.
cmp -s "$usr/share/mosaiko/ReadMe.txt" "$(dirname "$0")/../../ReadMe.txt" || fail "ReadMe.txt not in share/mosaiko"

entry=$usr/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
for key in 'Name\[ja\]' 'Comment\[ja\]' Name Comment; do
  grep -qE "^$key=.+" "$entry" || fail "the desktop entry has no $key"
done
grep -qx 'Exec=mosaiko' "$entry" || fail "the desktop entry does not start mosaiko from the path"

icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg' "$icon" || fail "no SVG icon in hicolor/scalable/apps"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry does not name the installed icon"

appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metainfo"
appstreamcli validate-tree --no-net "$STAGE" || fail "appstreamcli refused the installed tree"
echo "installed tree is complete and valid"
