#!/usr/bin/env bash
# Builds the Debian package build/zorozod-editor_<version>_amd64.deb and
# checks it as Debian and a desktop would see it:
#  - lintian --pedantic: no error and no warning;
#  - the AppStream metainfo (appstreamcli validate --pedantic) and the desktop
#    entry (desktop-file-validate), with its Exec taking a file (%f);
#  - unpacked into a fresh folder: every library of its programs found in
#    Debian's packages, the tool on the installed example, and the MIME types
#    of toolboxes and reports recognised, by name and by content, from that
#    folder's own MIME database;
#  - installed for real: the settings folder for the group zorozod, the
#    editor started and its settings file usable by the group, and a double
#    click on a toolbox (gio open, as a file manager does) opening it in the
#    editor on a display of its own (tests/desktop/installed-editor.sh, in a
#    mount namespace where an empty folder stands over the settings folder,
#    so that the machine's settings stay as they were: checked).
# A package that was not installed before is removed again at the end (its
# settings folder stays, as after any removal).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/steps.sh

bash scripts/install-deps.sh --package
step "Building everything" bash scripts/build.sh
step "Making the package" cmake -E chdir build cpack -G DEB
deb=$(ls build/zorozod-editor_*_amd64.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "the package does not depend on Qt's runtime"; exit 1; }

root=$(mktemp -d)
work=$(mktemp -d)
scratch=$(mktemp -d)
cleanup() { rm -rf "$root" "$work" "$scratch"; }
trap cleanup EXIT

# Lintian, as strict as it gets: nothing is overridden. Its cache files go
# to a folder of this script's, not the machine's /tmp.
set +e
findings=$(TMPDIR=$scratch lintian --pedantic --fail-on error,warning "$deb" 2>&1)
status=$?
set -e
printf '%s\n' "$findings" | grep -v -e 'running with root privileges' -e '^$' || true
[ "$status" -eq 0 ] || { echo "lintian finds errors or warnings"; exit 1; }
dpkg -x "$deb" "$root"
for program in zorozod zorozod-editor; do
  binary="$root/usr/bin/$program"
  [ -x "$binary" ] || { echo "missing: /usr/bin/$program"; exit 1; }
  if ldd "$binary" | grep -q "not found"; then echo "$program: a library is not found"; ldd "$binary"; exit 1; fi
  for lib in $(ldd "$binary" | awk '/=> \// { print $3 }'); do
    dpkg -S "$(readlink -f "$lib")" >/dev/null 2>&1 || dpkg -S "$lib" >/dev/null 2>&1 ||
      { echo "$program: $lib comes from no Debian package"; exit 1; }
  done
done
share="$root/usr/share"
for file in applications/zorozod-editor.desktop icons/hicolor/scalable/apps/zorozod-editor.svg \
            icons/hicolor/48x48/apps/zorozod-editor.png man/man1/zorozod.1.gz man/man1/zorozod-editor.1.gz \
            mime/packages/zorozod-editor.xml metainfo/net.ostrelle.zorozod_editor.metainfo.xml \
            icons/hicolor/scalable/mimetypes/application-x-zorozod-toolbox.svg \
            icons/hicolor/scalable/mimetypes/text-x-zorozod-transaction-report.svg \
            doc/zorozod-editor/copyright doc/zorozod-editor/changelog.gz \
            zorozod-editor/examples/sample.box zorozod-editor/examples/sample.LIS; do
  [ -f "$share/$file" ] || { echo "missing: /usr/share/$file"; exit 1; }
done

appstreamcli validate --pedantic --no-net "$share/metainfo/net.ostrelle.zorozod_editor.metainfo.xml" >/dev/null ||
  { appstreamcli validate --pedantic --no-net "$share/metainfo/net.ostrelle.zorozod_editor.metainfo.xml"; exit 1; }
desktop-file-validate "$share/applications/zorozod-editor.desktop"
grep -qx 'Exec=zorozod-editor %f' "$share/applications/zorozod-editor.desktop" ||
  { echo "the desktop entry does not hand the editor a file"; exit 1; }
grep -qx 'MimeType=application/x-zorozod-toolbox;' "$share/applications/zorozod-editor.desktop" ||
  { echo "the desktop entry declares no toolbox type"; exit 1; }

# The MIME types, from the unpacked folder's own database: by name, and by content for a file without an extension.
# (its notes on the types it does not know go with its output, shown only should it fail)
mime=$(update-mime-database "$share/mime" 2>&1) || { printf '%s\n' "$mime"; exit 1; }
cp "$share/zorozod-editor/examples/sample.box" "$work/Pilots"
cp "$share/zorozod-editor/examples/sample.LIS" "$work/codes"
type_of() { XDG_DATA_DIRS="$share:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
for check in "$share/zorozod-editor/examples/sample.box application/x-zorozod-toolbox" \
             "$work/Pilots application/x-zorozod-toolbox" \
             "$share/zorozod-editor/examples/sample.LIS text/x-zorozod-transaction-report" \
             "$work/codes text/x-zorozod-transaction-report"; do
  read -r file expected <<<"$check"
  [ "$(type_of "$file")" = "$expected" ] || { echo "$file is $(type_of "$file"), not $expected"; exit 1; }
done

set +e
check=$("$root/usr/bin/zorozod" check "$share/zorozod-editor/examples/sample.box")
status=$?
set -e
[ "$status" -eq 1 ] && [ "$(printf '%s\n' "$check" | wc -l)" -eq 2 ] ||
  { echo "zorozod check on the installed example: status $status"; printf '%s\n' "$check"; exit 1; }
[ "$("$root/usr/bin/zorozod" --version)" = "zorozod $(dpkg-deb -f "$deb" Version)" ] ||
  { echo "zorozod --version is not the package's version"; exit 1; }

# Installed for real.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
was_installed=$(dpkg-query -W -f='${Status}' zorozod-editor 2>/dev/null | grep -c "install ok installed" || true)
export DEBIAN_FRONTEND=noninteractive
apt_get() { "${as_root[@]}" apt-get "$@" 2>&1 | sed -u '/^debconf: delaying package configuration/d'; }
step "Installing the package" apt_get install -y -q --no-install-recommends "./$deb"
[ "$was_installed" -eq 1 ] || trap 'cleanup; "${as_root[@]}" apt-get remove -y -qq zorozod-editor >/dev/null 2>&1' EXIT

folder=/var/lib/zorozod-editor
[ "$(stat -c '%U:%G %a' "$folder")" = "root:zorozod 2770" ] ||
  { echo "$folder is $(stat -c '%U:%G %a' "$folder"), not root:zorozod 2770"; exit 1; }

# The installed editor runs in a mount namespace of its own, where an empty
# folder made as the package makes it stands over the settings folder: the
# planners' settings on this machine are neither read nor changed.
store_state() { find "$folder" -mindepth 1 -printf '%P %y %s %i %T@ %U:%G %m\n' | sort; }
before=$(store_state)
"${as_root[@]}" unshare --mount --propagation private bash tests/desktop/installed-editor.sh "$folder" "$work"
[ "$(store_state)" = "$before" ] || { echo "the checks changed the machine's settings folder $folder"; exit 1; }

echo "package checked: lintian, AppStream and the desktop entry clean; libraries from Debian packages;" \
  "the MIME types by name and content; the tool on the example; the settings folder for the group;" \
  "the editor started, and opened by a double click on a toolbox"
