#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a throwaway root and runs the
# installed programs from a read-only program folder, as a user who has never
# configured anything: the first start of tarvex creates the work database in
# that user's data folder, and nothing is written into the program folder.
#
# Then an object is carried into the new database with the installed
# `transfer` and the installed `report` makes its summary act, which lands in
# the user's data folder's Reports/.
#
#   installed-package-test.sh BUILD_DIR SOURCE_DIR HELPERS SAMPLE_WRITER
# HELPERS: the ;-separated names of the programs that other programs start
# and users never do (no launcher, no manual page). SAMPLE_WRITER: the test
# helper that writes a work database holding a valued object (identifier 100).
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
HELPERS=";${3:-};"
SAMPLE_WRITER=$4
WORK=$(mktemp -d)
TARVEX_PID=
cleanup() {
  [ -n "$TARVEX_PID" ] && kill "$TARVEX_PID" 2>/dev/null || true
  chmod -R u+w "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- The package --------------------------------------------------------------
if ! cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  fail "cpack could not build the package"
fi
DEB=$(ls "$WORK"/package/tarvex_*.deb)
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = tarvex ] || fail "package name $(field Package)"
[ "$(field Version)" = 2.0.2.0 ] || fail "version $(field Version)"
[ -n "$(field Section)" ] && [ -n "$(field Maintainer)" ] || fail "section or maintainer missing"
for dependency in libfbclient2 firebird3.0-server-core libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
  field Depends | grep -q "\b$dependency\b" || fail "Depends lacks $dependency: $(field Depends)"
done

# --- What it installs -------------------------------------------------------------
ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
PROGRAMS="$ROOT/usr/lib/tarvex"
for f in usr/bin/tarvex usr/bin/valuate \
         usr/lib/tarvex/tarvex usr/lib/tarvex/bin/clear.bin usr/lib/tarvex/Utils/DATA/Zov_Data.fdb \
         usr/lib/tarvex/docs/about.mht usr/share/applications/tarvex.desktop \
         usr/share/mime/packages/tarvex.xml usr/share/icons/hicolor/scalable/apps/tarvex.svg \
         usr/share/icons/hicolor/48x48/apps/tarvex.png usr/share/man/man1/tarvex.1.gz \
         usr/share/man/man1/valuate.1.gz usr/share/doc/tarvex/copyright; do
  [ -e "$ROOT/$f" ] || fail "$f is not in the package"
done
# Every program of the folder has a launcher and a manual page, and every
# launcher leads into the folder.
for program in "$PROGRAMS"/* "$PROGRAMS"/Utils/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  case "$HELPERS" in *";$name;"*) continue ;; esac
  [ "$(dirname "$program")" = "$PROGRAMS/Utils" ] && name="tarvex-$name"
  [ "$(readlink -f "$ROOT/usr/bin/$name")" = "$(readlink -f "$program")" ] || fail "no launcher $name"
  [ -e "$ROOT/usr/share/man/man1/$name.1.gz" ] || echo "note: $name has no manual page (no --help)" >&2
done
for launcher in "$ROOT"/usr/bin/*; do
  case "$(readlink -f "$launcher")" in "$PROGRAMS"/*) ;; *) fail "$launcher leads outside the program folder" ;; esac
done
[ -z "$(find "$PROGRAMS" -path '*/Reports/*' -type f)" ] || fail "acts of the build tree were packaged"
grep -q '^Exec=tarvex' "$ROOT/usr/share/applications/tarvex.desktop" || fail "menu entry does not start tarvex"
desktop-file-validate "$ROOT/usr/share/applications/tarvex.desktop" || fail "menu entry is not valid"
zcat "$ROOT/usr/share/man/man1/valuate.1.gz" | grep -F -- '\-\-version' >/dev/null || fail "valuate's page lacks its options"

# --- A read-only program folder, a fresh user ------------------------------------
chmod -R a-w "$ROOT/usr"
snapshot() { (cd "$ROOT" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
snapshot > "$WORK/before"

export HOME="$WORK/home"
export XDG_DATA_HOME="$HOME/data" XDG_CONFIG_HOME="$HOME/config" TX_SETTINGS_DIR="$HOME/settings"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Root may write anywhere and enter any folder: as root, the programs run as
# an ordinary user, as they do at a bureau.
AS_USER=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  chmod 755 "$WORK"
  chown -R nobody "$HOME" "$XDG_RUNTIME_DIR"
  AS_USER=(runuser -u nobody --)
fi
as_user() {
  "${AS_USER[@]}" env HOME="$HOME" XDG_DATA_HOME="$XDG_DATA_HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" TX_SETTINGS_DIR="$TX_SETTINGS_DIR" "$@"
}
unset ISC_USER ISC_PASSWORD

as_user "$ROOT/usr/bin/valuate" --help | grep -- '--version' >/dev/null || fail "valuate --help"
as_user "$ROOT/usr/bin/valuate" < "$SOURCE/docs/examples/valuate-house.json" > "$WORK/valued.json" || fail "valuate"
grep -q INVENT_PRICE_ALL "$WORK/valued.json" || fail "valuate wrote no totals"
if [ -e "$ROOT/usr/bin/report" ]; then
  as_user "$ROOT/usr/bin/report" --help > /dev/null || fail "report --help"
fi
as_user "$ROOT/usr/bin/tarvex" --help | grep tarvex >/dev/null || fail "tarvex --help"

# --- The first start, driven through its windows -------------------------------------
DATABASE="$XDG_DATA_HOME/tarvex/Zov_Data.fdb"
cp "$SOURCE/packaging/tests/first-start.sh" "$WORK/" && chmod 755 "$WORK/first-start.sh"
touch "$WORK/tarvex.log" && chmod 666 "$WORK/tarvex.log"
as_user ROOT="$ROOT" WORK="$WORK" DATABASE="$DATABASE" TX_SCREENS="${TX_SCREENS:-}" \
  xvfb-run -a -s "-screen 0 1400x900x24" bash "$WORK/first-start.sh" \
  || fail "the first start did not reach the object base"

[ -f "$DATABASE" ] || fail "no work database in the user's data folder"
# Leaving the object base stores the view settings; leaving before it does not.
[ -f "$TX_SETTINGS_DIR/znt_default.ini" ] || fail "the sign-in did not reach the object base"
grep -q "Zov_Data.fdb" "$TX_SETTINGS_DIR"/* || fail "the settings do not name the new database"
cat > "$WORK/query.sql" <<'SQL'
select 'bureau=' || CUSTOMER_NAME from VERSION_INFO;
select 'admin=' || NAME || ',' || RIGHTS_FLAG from EXECUTORS;
SQL
isql-fb -user SYSDBA -q -i "$WORK/query.sql" "$DATABASE" > "$WORK/answer.txt" 2>&1 || { cat "$WORK/answer.txt" >&2; fail "isql"; }
grep -q "bureau=Test bureau" "$WORK/answer.txt" || fail "bureau name not stored: $(cat "$WORK/answer.txt")"
grep -q "admin=Test admin,1" "$WORK/answer.txt" || fail "first administrator missing: $(cat "$WORK/answer.txt")"

# --- An object carried in, an act made ----------------------------------------------
# As a user would: the object comes in a transfer file from another
# installation, and its act is made without naming a file, so it goes to
# Reports/ by the rule of writable places: the user's data folder here.
FILES="$WORK/files"
mkdir "$FILES"
"$SAMPLE_WRITER" "$FILES/other.fdb" || fail "no sample work database"
[ ${#AS_USER[@]} -gt 0 ] && chown -R nobody "$FILES"
as_user ISC_USER=SYSDBA "$ROOT/usr/bin/transfer" export --database "$FILES/other.fdb" --object 100 \
  --output "$FILES/object.gdb" || fail "transfer export"
imported=$(as_user ISC_USER=SYSDBA "$ROOT/usr/bin/transfer" import --database "$DATABASE" --input "$FILES/object.gdb") \
  || fail "transfer import"
[ "$imported" = 100 ] || fail "the object was imported as '$imported'"
act=$(as_user ISC_USER=SYSDBA "$ROOT/usr/bin/report" summary --database "$DATABASE" --object 100) || fail "report"
REPORTS="$XDG_DATA_HOME/tarvex/Reports"
[ "$(dirname "$act")" = "$REPORTS" ] || fail "the act went to $act, not into $REPORTS"
[ "$(find "$REPORTS" -type f)" = "$act" ] && [[ $act == *.xlsx ]] || fail "Reports/ holds $(ls -A "$REPORTS")"
# The act is filled from the new database: its heading names that bureau.
unzip -p "$act" | grep -q "Test bureau" || fail "the act does not name the bureau of the new database"

snapshot > "$WORK/after"
diff "$WORK/before" "$WORK/after" >&2 || fail "something was written into the installed tree"
echo "package: $(basename "$DEB") installs, runs from a read-only folder, starts on a new database and makes an act in the user's Reports/"
