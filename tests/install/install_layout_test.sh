#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file lands where the freedesktop
# specifications look for it, that the entry validates, and that the MIME database built from our
# definitions maps .csb files to the bundle type the entry opens.
# Usage: install_layout_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=app.crestova.Crestova
for file in bin/crestova bin/crestova-cli; do
  [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
entry="$prefix/share/applications/$id.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
mime="$prefix/share/mime/packages/$id.xml"
for file in "$entry" "$icon" "$mime"; do
  [ -s "$file" ] || fail "missing ${file#$prefix/}"
done

desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
# The entry names the installed program and the installed icon.
exec_line=$(grep '^Exec=' "$entry")
[ -x "$prefix/bin/$(echo "${exec_line#Exec=}" | cut -d' ' -f1)" ] || fail "Exec names no installed program: $exec_line"
[ "$(grep '^Icon=' "$entry")" = "Icon=$id" ] || fail "Icon does not name the installed icon"
grep -q '<svg' "$icon" || fail "the icon is not SVG"

# The database built from our definitions alone.
update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the definitions"
globs="$prefix/share/mime/globs2"
for pair in 'application/x-crestova-bundle:\*\.csb' 'application/gpx+xml:\*\.gpx' \
            'application/vnd.google-earth.kml+xml:\*\.kml'; do
  grep -q ":$pair\$" "$globs" || fail "no glob $pair in the MIME database"
done
mimetypes=$(grep '^MimeType=' "$entry")
for type in application/x-crestova-bundle application/gpx+xml application/vnd.google-earth.kml+xml; do
  case "$mimetypes" in *"$type;"*) ;; *) fail "the entry does not open $type" ;; esac
done
echo "installed layout ok"
