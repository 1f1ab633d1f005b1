# Packs the build as scripts/package does and has lintian check the .deb: no errors, no
# warnings, and none of the hardening notes (relro, bindnow, PIE, stack protector). The
# fortify note stays possible: the program's few read() calls have sizes the compiler proves
# safe, so no checked variant is linked even though _FORTIFY_SOURCE is on.
set -euo pipefail
BUILD_DIR=${1:?usage: test_package_lintian.sh <build-folder>}
STAGE=$(mktemp -d "${TMPDIR:-/tmp}/mosaiko-lintian.XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$STAGE" >"$STAGE/cpack.log" 2>&1 ||
  { cat "$STAGE/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$STAGE"/mosaiko_*.deb)
status=0
lintian --info --display-info --fail-on error,warning "$deb" >"$STAGE/lintian.log" 2>&1 || status=$?
cat "$STAGE/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings in $(basename "$deb")"
if grep -E '^[EWI]: mosaiko: hardening-' "$STAGE/lintian.log" | grep -v hardening-no-fortify-functions; then
  fail "the program lacks hardening"
fi
echo "lintian accepts $(basename "$deb")"
