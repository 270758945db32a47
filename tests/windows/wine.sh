# Sourced by the scripts that run the Windows programs: Wine in a prefix of
# its own ($WINEPREFIX, $wine) for as long as the script runs, removed at its
# end with every process Wine started in it, and the display helpers of
# tests/desktop/display.sh. Wine's menu builder, which would copy the
# prefix's menu entries, icons and file types into the user's own desktop
# (~/.local/share, ~/.config/menus), is off, as are the .NET and HTML
# runtimes it would try to fetch. Wine's server makes the folder of its
# socket under $TMPDIR: a folder of the script's own, removed with the
# prefix, so that none is left in the machine's /tmp.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
WINEPREFIX=$(mktemp -d)
wine_tmp=$(mktemp -d)
export TMPDIR=$wine_tmp
wine=/usr/lib/wine/wine64
. "$(dirname "${BASH_SOURCE[0]}")/../desktop/display.sh"
end_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  stop_display
  rm -rf "$WINEPREFIX" "$wine_tmp"
}
trap end_wine EXIT
