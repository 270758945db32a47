#!/usr/bin/env bash
# Takes the screenshots of docs/ from the editor as it is today: the main
# window with the sample, the Edit Absence dialog on its "PAR" row, Find at
# work and the Sync Info window after the sample report, on a display of its own under
# openbox, with the examples in a planner's folder (/home/planner), driven by
# real clicks and keys. Needs the build (scripts/build.sh) and the test tools
# (scripts/install-deps.sh). With --windows: the Windows editor under Wine
# (docs/windows-editor.png; needs scripts/windows.sh's build).
set -euo pipefail
cd "$(dirname "$0")/.."
probe=build/tests/zorozod_editor_probe
[ "${1:-}" = --windows ] || [ -x "$probe" ] || bash scripts/build.sh >/dev/null
command -v import >/dev/null || {
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
}
[ "${1:-}" != --windows ] || exec bash tests/windows/screenshot.sh

examples=/home/planner/zorozod-examples
made_home=0
[ -d /home/planner ] || made_home=1
mkdir -p "$examples"
cp examples/sample.box examples/sample.LIS "$examples/"
work=$(mktemp -d)
. tests/desktop/display.sh
editor=
cleanup() {
  [ -z "$editor" ] || kill "$editor" 2>/dev/null || true
  stop_display
  rm -rf "$work" "$examples"
  if [ "$made_home" -eq 1 ]; then rmdir /home/planner 2>/dev/null || true; fi
}
trap cleanup EXIT
start_display

# A planner's store: the window at 20, 20, 1240 x 430, the sample reopened as at every start.
mkdir "$work/store"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrelle\\ZoroZod Edit]\n"X"=dword:00000014\n"Y"=dword:00000014\n"W"=dword:000004d8\n"H"=dword:000001ae\n"Last Backup D"=dword:00000001\n"Last Backup M"=dword:00000001\n"Last Backup Y"=dword:000007d0\n"Last Dir"="%s"\n' \
  "$examples/sample.box" >"$work/store/settings.reg"
# The planner's own files go to a home of the script's, never the user's who runs it.
export XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
"$probe" "$work/store/settings.reg" --stay >/dev/null 2>&1 &
editor=$!
main=$(window "ZoroZod Editor - $examples/sample.box")
sleep 1
import -window "$main" docs/main-window.png

# The "PAR" row, the last: a press selects it, a second press edits it.
row_y() { echo $((88 + ($1 - 1) * 20)); }
xdotool mousemove --window "$main" 230 "$(row_y 12)" click 1
sleep 0.5
xdotool mousemove --window "$main" 230 "$(row_y 12)" click 1
dialog=$(window "Edit Absence")
sleep 0.7
import -window "$dialog" docs/edit-absence.png
xdotool mousemove --window "$dialog" 125 343 click 1  # Cancel
sleep 0.5

# Find at work: "sick" typed in the bar, found in the second row; the status bar counts the faulty rows.
xdotool key --window "$main" ctrl+f
sleep 0.5
xdotool type --delay 50 sick
xdotool key Return
sleep 0.7
import -window "$main" docs/find.png
xdotool key Escape
sleep 0.3

# The sync command on the sample report.
xdotool key alt+f y
picker=$(window "Sync from Transaction Report")
sleep 0.5
xdotool type --delay 20 "$examples/sample.LIS"
xdotool key Return
info=$(window "Sync Info")
sleep 0.7
import -window "$info" docs/sync-info.png
xdotool key --window "$info" Tab space
sleep 0.5
xdotool key alt+F4
sleep 0.5
xdotool key n
echo "docs/main-window.png, docs/edit-absence.png, docs/find.png and docs/sync-info.png taken"
