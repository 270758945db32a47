# Sourced by scripts that need a desktop: a display of their own (Xvfb) with
# a window manager (openbox) on it, for as long as the script runs.
#   start_display      starts both, exports DISPLAY; stop_display ends them
#   window TITLE       prints the id of the window with exactly this title, once it is there
display_pids=()
display_home=

start_display() {
  local fd_file
  # The window manager's log and sessions go to a folder of the display's,
  # not to the user's ~/.cache; its settings are the system's.
  display_home=$(mktemp -d)
  fd_file=$(mktemp)
  exec 3>"$fd_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  display_pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$fd_file")"
  rm -f "$fd_file"
  # The programs on it keep their runtime files (Qt's among them) in the
  # display's folder too, not in a /tmp/runtime-USER that Qt would make.
  mkdir -m 0700 "$display_home/runtime"
  export XDG_RUNTIME_DIR="$display_home/runtime"
  XDG_CACHE_HOME="$display_home/cache" XDG_CONFIG_HOME="$display_home/config" XDG_DATA_HOME="$display_home/data" \
    openbox --sm-disable >/dev/null 2>&1 &
  display_pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
}

stop_display() {
  local pid
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${display_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  display_pids=()
  [ -z "$display_home" ] || rm -rf "$display_home"
  display_home=
}

window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
