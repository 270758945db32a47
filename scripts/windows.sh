#!/usr/bin/env bash
# The Windows programs, built on Debian with mingw-w64 and a Qt built for it
# (folder build-win/): the editor, zorozod and their tests. The tests run
# under Wine, in a Wine prefix of their own: all of them without a display,
# then the real window on a display of its own through Windows' own platform
# plugin. Then the installer (build-win/zorozod-editor-VERSION-setup.exe) is
# made with NSIS and checked under Wine.
#
#   bash scripts/windows.sh [QT]
#
# QT: a Qt 6 for mingw-w64, as the folder that holds its bin, lib and plugins,
# or an archive of one (extracted once into build-win/). Without it:
# $ZOROZOD_WINDOWS_QT, else ../shared/windows-qt/qt-6.4.2-mingw-w64-x86_64.tar.xz.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh

qt=${1:-${ZOROZOD_WINDOWS_QT:-../shared/windows-qt/qt-6.4.2-mingw-w64-x86_64.tar.xz}}
bash scripts/install-deps.sh --windows
mkdir -p build-win
if [ -f "$qt" ]; then
  [ -d build-win/qt6-mingw ] || step "Extracting Qt for Windows from $qt" tar -C build-win -xJf "$qt"
  qt=build-win/qt6-mingw
fi
[ -d "$qt/lib/cmake/Qt6" ] || { echo "windows.sh: no Qt 6 for Windows in $qt" >&2; exit 1; }
qt=$(cd "$qt" && pwd)
if ! grep -qx "ZOROZOD_WINDOWS_QT:[A-Z]*=$qt" build-win/CMakeCache.txt 2>/dev/null; then
  rm -f build-win/CMakeCache.txt
  step "Configuring the Windows build with the Qt in $qt" \
    cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZOROZOD_WINDOWS_QT="$qt" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOROZOD_BENCHMARKS=OFF -DZOROZOD_WERROR=ON
fi
step "Building the Windows programs and their tests" cmake --build build-win

. tests/windows/wine.sh
step "The tests under Wine, without a display" ctest --test-dir build-win --output-on-failure
again=$("$wine" build-win/zorozod_core_tests.exe --gtest_filter='RegistryRuns.*' 2>&1)
echo "$again" | grep -q "registry runs before this one: 1" ||
  { echo "the registry did not keep the last run's value"; echo "$again"; exit 1; }
# Wine's processes of the runs above end first: the next ones take the display.
/usr/lib/wine/wineserver -w
start_display
step "The real window under Wine, with Windows' own platform plugin (display $DISPLAY)" \
  "$wine" build-win/zorozod_gui_tests.exe --gtest_filter='RealWindow.*' -platform windows

# What the installer installs: the programs, the DLLs and the plugins they
# load, the licence; files.nsh lists them for the installer and the uninstaller.
make_installer() {
  local stage=build-win/stage file
  rm -rf "$stage"
  mkdir -p "$stage/platforms" "$stage/styles"
  cp build-win/zorozod-editor.exe build-win/zorozod.exe build-win/Qt6Core.dll build-win/Qt6Gui.dll \
    build-win/Qt6Widgets.dll build-win/Qt6PrintSupport.dll build-win/libstdc++-6.dll build-win/libgcc_s_seh-1.dll \
    build-win/libwinpthread-1.dll "$stage/"
  cp build-win/platforms/qwindows.dll "$stage/platforms/"
  cp build-win/styles/qwindowsvistastyle.dll "$stage/styles/"
  cp LICENSE "$stage/LICENSE.txt"
  local files
  files=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
  {
    echo '!macro InstallFiles'
    for file in $files; do
      echo "  SetOutPath \"\$INSTDIR$(dirname "/$file" | sed 's|^/$||; s|/|\\|g')\""
      echo "  File \"$PWD/$stage/$file\""
    done
    echo '  SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro UninstallFiles'
    for file in $files; do echo "  Delete \"\$INSTDIR\\${file//\//\\}\""; done
    echo '  RMDir "$INSTDIR\platforms"'
    echo '  RMDir "$INSTDIR\styles"'
    echo '!macroend'
  } >"$stage/files.nsh"
  makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$setup" data/windows/zorozod-editor.nsi
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
setup=build-win/zorozod-editor-$version-setup.exe
step "Making the installer $setup" make_installer
step "Checking the installer under Wine" bash tests/windows/installer-test.sh "$setup" "$version" examples/sample.box
echo "Windows: the tests passed under Wine, the registry kept its values from one run to the next, the real window"
echo "opened, edited and printed the sample, and $setup installed, opened a toolbox and uninstalled cleanly"
