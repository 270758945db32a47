#!/usr/bin/env bash
# The Windows installer as a planner's administrator runs it, under Wine in a
# prefix of its own: a silent install (/S) puts the programs, the Start menu
# entry and the .box association in place; the installed programs answer
# --version; a toolbox opened as Explorer opens it (its association) shows in
# the editor's window; a silent uninstall takes away everything it installed,
# leaving only what the planner made (the settings key, the unsaved-work folder).
#   installer-test.sh SETUP.EXE VERSION TOOLBOX
# A display ($DISPLAY, with a window manager) lets the association open a window;
# without one that part is left out.
set -euo pipefail
setup=$(realpath "$1")
version=$2
toolbox=$(realpath "$3")
. "$(dirname "$0")/wine.sh"
fail() { echo "installer-test: $*" >&2; exit 1; }

"$wine" wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w
snapshot() { (cd "$WINEPREFIX/drive_c" && find . -path ./users -prune -o -path ./windows -prune -o -print | sort); }
before=$(snapshot)

"$wine" "$setup" /S
/usr/lib/wine/wineserver -w
dir="$WINEPREFIX/drive_c/Program Files/ZoroZod Editor"
for f in zorozod-editor.exe zorozod.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll libstdc++-6.dll \
  libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll LICENSE.txt Uninstall.exe; do
  [ -f "$dir/$f" ] || fail "not installed: $f"
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZoroZod Editor.lnk" ] ||
  fail "no Start menu entry \"ZoroZod Editor\""
echo "installed: the programs, their DLLs and plugins, the Start menu entry"

query() { "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'; }
[ "$(query 'HKLM\Software\Classes\.box')" = "ZoroZod.ToolBox" ] || fail ".box is not associated with the editor"
command=$(query 'HKLM\Software\Classes\ZoroZod.ToolBox\shell\open\command')
[ "$command" = '"C:\Program Files\ZoroZod Editor\zorozod-editor.exe" "%1"' ] || fail "the open command is $command"
uninstall=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZoroZod Editor' /v DisplayVersion |
  tr -d '\r' | sed -n 's/^ *DisplayVersion *REG_SZ *//p')
[ "$uninstall" = "$version" ] || fail "Apps and features shows version '$uninstall'"
echo "registered: .box opens with $command; Apps and features shows $version"

for program in zorozod-editor zorozod; do
  said=$("$wine" "C:\\Program Files\\ZoroZod Editor\\$program.exe" --version | tr -d '\r')
  [ "$said" = "$program $version" ] || fail "the installed $program says '$said'"
done
echo "the installed programs answer: zorozod-editor $version, zorozod $version"

if [ -n "${DISPLAY:-}" ]; then
  # A double click: Explorer's open, through the association.
  cp "$toolbox" "$WINEPREFIX/drive_c/sample.box"
  "$wine" start /unix "$WINEPREFIX/drive_c/sample.box" &
  title='ZoroZod Editor - C:\sample.box'
  found=
  for _ in $(seq 300); do
    found=$(xdotool search --name "^${title//\\/\\\\}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "opening sample.box showed no window titled '$title'"
  echo "opened as Explorer opens it: the window '$title'"
  # the editor of this prefix ends with the prefix's own processes
  /usr/lib/wine/wineserver -k
  wait
fi

"$wine" "C:\\Program Files\\ZoroZod Editor\\Uninstall.exe" /S
/usr/lib/wine/wineserver -w
for _ in $(seq 100); do [ -d "$dir" ] || break; sleep 0.1; done
after=$(snapshot | grep -v '^./sample.box$' || true)
left=$(diff <(echo "$before") <(echo "$after") || true)
[ -z "$left" ] || fail "the uninstaller left or changed: $left"
[ "$(query 'HKLM\Software\Classes\.box')" = "" ] || fail "the uninstaller left .box associated"
for key in 'HKLM\Software\Classes\ZoroZod.ToolBox' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZoroZod Editor'; do
  ! "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
done
mentions=$(grep -i 'zorozod' "$WINEPREFIX"/*.reg | grep -vF 'Ostrelle\\ZoroZod Edit' || true)
[ -z "$mentions" ] || fail "the registry still names the editor: $mentions"
echo "uninstalled: no file, Start menu entry or registry key of the installer's is left"
