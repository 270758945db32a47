#!/usr/bin/env bash
# docs/windows-editor.png: the Windows editor (build-win/, scripts/windows.sh)
# under Wine on a display of its own under openbox, with the sample in a
# planner's folder C:\Planners and the Edit Absence dialog open on its first
# row, as a planner sees them on Windows. Wine runs in a prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -x build-win/zorozod-editor.exe ] || { echo "build the Windows programs first: bash scripts/windows.sh" >&2; exit 1; }
. tests/windows/wine.sh
start_display  # before Wine's first process, so that its windows go to this display
"$wine" wineboot -i >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/Planners"
cp examples/sample.box "$WINEPREFIX/drive_c/Planners/sample.box"
# The window at 20, 20, 1240 x 430, as a planner left it.
key='HKLM\SOFTWARE\Ostrelle\ZoroZod Edit'
for value in X=20 Y=20 W=1240 H=430; do
  "$wine" reg add "$key" /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null
done
"$wine" build-win/zorozod-editor.exe 'C:\Planners\sample.box' >/dev/null 2>&1 &
main=$(window 'ZoroZod Editor - C:\\Planners\\sample.box')
sleep 2
# The first row is selected: a press on it edits it.
xdotool mousemove --window "$main" 230 88 click 1
dialog=$(window "Edit Absence")
sleep 1
import -window root -crop 1270x560+0+0 docs/windows-editor.png
xdotool key --window "$dialog" Escape
echo "docs/windows-editor.png taken"
