# Sourced by the scripts that run the Windows programs: Wine in a prefix of
# its own ($WINEPREFIX, $wine) for as long as the script runs, removed at its
# end with every process Wine started in it, and the display helpers of
# tests/desktop/display.sh. Wine's menu builder, which would copy the
# prefix's menu entries, icons and file types into the user's own desktop
# (~/.local/share, ~/.config/menus), is off, as are the .NET and HTML
# runtimes it would try to fetch.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
WINEPREFIX=$(mktemp -d)
wine=/usr/lib/wine/wine64
. "$(dirname "${BASH_SOURCE[0]}")/../desktop/display.sh"
end_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  stop_display
  rm -rf "$WINEPREFIX"
}
trap end_wine EXIT
