#!/usr/bin/env bash
# The installed editor as a planner meets it, in the mount namespace that
# scripts/package.sh gives it: an empty settings folder, made as the package
# makes it, over the machine's own. Usage: installed-editor.sh FOLDER WORK
#  - started, it runs until it is asked to stop, and leaves a settings file
#    that the planners of the group can use, and nothing else;
#  - a double click on a toolbox (gio open, as a file manager does) opens it.
# Every process it starts it ends by its own id.
set -euo pipefail
folder=$1
work=$2
cd "$(dirname "$0")"
. ./display.sh
trap stop_display EXIT

# The planner's own files (unsaved work, Qt's and GLib's caches, settings
# and runtime files) go to a home of the test's, never the user's who runs
# it, nor a /tmp/runtime-USER that Qt would make.
export XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p -m 0700 "$work/home" "$XDG_RUNTIME_DIR"
mount -t tmpfs -o mode=2770 zorozod-settings "$folder"
chown root:zorozod "$folder"
chmod 2770 "$folder"

# The editor runs until it is asked to stop: it must still be running after 5 seconds.
set +e
QT_QPA_PLATFORM=offscreen timeout -s TERM 5 /usr/bin/zorozod-editor 2>"$work/editor.err"
status=$?
set -e
[ "$status" -eq 124 ] || { echo "the installed editor ended early with status $status"; cat "$work/editor.err"; exit 1; }
file="$folder/settings.reg"
[ -f "$file" ] || { echo "the installed editor made no settings file"; exit 1; }
[ "$(stat -c '%F %G %a %h' "$file")" = "regular file zorozod 660 1" ] ||
  { echo "$file is $(stat -c '%F %G %a, %h names' "$file"): the planners of the group cannot use it"; exit 1; }
[ "$(ls -A "$folder")" = settings.reg ] || { echo "$folder holds more than the settings file: $(ls -A "$folder")"; exit 1; }

# A double click on a toolbox in a file manager: the desktop's default for its type, given the file.
cp /usr/share/zorozod-editor/examples/sample.box "$work/Pilots.box"
start_display
gio open "$work/Pilots.box"
if ! opened=$(window "ZoroZod Editor - $work/Pilots.box"); then
  echo "a double click on a toolbox did not open it in the editor"
  exit 1
fi
# The editor that opened it, by the process id its window gives: no other planner's editor.
pid=$(xdotool getwindowpid "$opened")
kill "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || { echo "the editor $pid did not end"; kill -KILL "$pid"; exit 1; }
