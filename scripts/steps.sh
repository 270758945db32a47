# Sourced by the scripts: a long step says what it does, shows its own
# progress lines as they come (apt's, ninja's, ctest's), and, should it fail,
# ends with its last lines again, where they are easy to find.
#   step "Building the editor" bash scripts/build.sh --editor
step() {
  local title=$1 log status=0 started=$SECONDS
  shift
  log=$(mktemp)
  echo "==> $title"
  "$@" 2>&1 | tee "$log" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "==> $title failed (exit status $status). Its last lines:"
    tail -n 30 "$log"
    rm -f "$log"
    return "$status"
  fi
  rm -f "$log"
  echo "==> $title: done in $((SECONDS - started)) s"
}
