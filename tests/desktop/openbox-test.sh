#!/usr/bin/env bash
# The editor on a real X display with a window manager (Xvfb and openbox),
# driven by real keys (xdotool): what only a window manager and a keyboard
# show. The program is the editor probe (the editor on a settings file of
# the test's own, which says at the end what it held).
#   openbox-test.sh PROBE SAMPLE_BOX
# Exits 77 (skipped) where the display tools are not installed.
set -euo pipefail
probe=$1
sample=$2
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
. "$(dirname "$0")/display.sh"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_display
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
start_display

# Whether a window of this title is still there after the keys have been dealt with.
still_there() { sleep 0.7; xdotool search --name "^$1\$" >/dev/null 2>&1; }
key() { xdotool key --delay 150 "$@"; sleep 0.3; }

mkdir -m 0700 "$work/store"
store="$work/store/settings.reg"
cp "$sample" "$work/Pilots.box"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrelle\\ZoroZod Edit]\n"X"=dword:00000064\n"Y"=dword:00000032\n"W"=dword:00000320\n"H"=dword:00000190\n"Last Backup D"=dword:00000001\n"Last Backup M"=dword:00000001\n"Last Backup Y"=dword:000007d0\n"Last Dir"="%s"\n' \
  "$work/Pilots.box" >"$store"
main="ZoroZod Editor - $work/Pilots.box"

start_editor() {
  QT_QPA_PLATFORM=xcb "$probe" "$store" --stay "$@" >"$work/out" 2>"$work/err" &
  editor=$!
  pids+=("$editor")
  window "$main" >/dev/null || { fail "the main window did not show"; cat "$work/err"; exit 1; }
  sleep 0.5
}
# Waits for the editor to end after the window manager's close, and puts its closing line in $got.
closed() {
  key alt+F4
  for _ in $(seq 150); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && { fail "the editor did not close"; kill "$editor"; }
  local status=0
  wait "$editor" 2>/dev/null || status=$?
  [ "$status" -eq 0 ] || fail "the editor ended with status $status"
  got=$(grep '^closed ' "$work/out" | cut -c8-)
}

# 1. The keyboard is in the grid from the start: the arrows, Home and End move the row; no press is recorded.
start_editor
key Down Down End Up
closed
[ "$got" = "11 1 0|$main" ] || fail "keys in the grid: closed with '$got', not '11 1 0|$main'"

# 2. A Yes/No question cannot be dismissed: Esc and the window manager's close leave it up; only an answer ends it.
start_editor
key alt+f n
window Corvane >/dev/null || fail "no question for New"
key Escape
still_there Corvane || fail "Esc dismissed the Yes/No question"
key alt+F4
still_there Corvane || fail "the window manager's close dismissed the Yes/No question"
key n
still_there Corvane && fail "No did not answer the question"
xdotool search --name "^$main\$" >/dev/null || fail "No still made a new document"
key alt+f n
window Corvane >/dev/null || fail "no question for New, the second time"
key y
closed
[ "$got" = "1 1 0|ZoroZod Editor - Untitled" ] || fail "after Yes: closed with '$got'"

# The outer rectangle of a window, its frame included: "LEFT TOP WIDTH HEIGHT".
outer_of() {
  local left right top bottom info x y w h
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# 3. The print preview: outer size 870 x 500 at 273, 147, frame included; only its Close command ends it.
start_editor
key alt+f p
preview=$(window "ZoroZod Editor - Printing") || fail "no print preview"
outer=""
for _ in $(seq 30); do
  outer=$(outer_of "$preview")
  [ "$outer" = "273 147 870 500" ] && break
  sleep 0.1
done
[ "$outer" = "273 147 870 500" ] || fail "the print preview's frame is at and of '$outer', not '273 147 870 500'"
key Escape
still_there "ZoroZod Editor - Printing" || fail "Esc closed the print preview"
key alt+F4
still_there "ZoroZod Editor - Printing" || fail "the window manager's close closed the print preview"
key alt+f Up Return
still_there "ZoroZod Editor - Printing" && fail "Close did not close the print preview"
closed
[ "$got" = "1 1 0|$main" ] || fail "after the print preview: closed with '$got'"

# 4. The keys typed for real: Insert adds a row, Ctrl+S saves it; Ctrl+F finds "sick" in the second
#    row, Esc puts Find away, F8 goes to the first row with errors (the seventh of the sample).
start_editor
key Insert ctrl+s
window Corvane >/dev/null || fail "Ctrl+S did not warn of the errors as Save does"
key Return
grep -q $'^NumItems\r$' "$work/Pilots.box" && [ "$(sed -n 5p "$work/Pilots.box" | tr -d '\r')" = 13 ] ||
  fail "Insert and Ctrl+S did not save 13 absences: $(sed -n 5p "$work/Pilots.box")"
key ctrl+Home ctrl+f
xdotool type --delay 50 sick
key Return Escape F8
closed
[ "$got" = "7 1 0|$main" ] || fail "Ctrl+S, Ctrl+F and F8: closed with '$got', not '7 1 0|$main'"

# 5. On a desktop scaled to 2x the print preview (designed 870 x 500) is wholly on the 1280 x 1024 screen.
QT_SCALE_FACTOR=2 start_editor
key alt+f p
preview=$(window "ZoroZod Editor - Printing") || fail "no print preview at 2x"
sleep 1
read -r x y w h < <(outer_of "$preview")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
  fail "at 2x the print preview is at and of '$x $y $w $h', off the 1280 x 1024 screen"
key alt+f Up Return
closed

if [ "$failures" -gt 0 ]; then
  echo "$failures failures; the editor said:"
  cat "$work/err"
  exit 1
fi
echo "the editor under openbox: keys in the grid, the Yes/No question, the print preview's frame and close,"
echo "Insert and Ctrl+S, Ctrl+F and F8 typed, the print preview at 2x on the screen"
