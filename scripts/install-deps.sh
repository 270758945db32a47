#!/usr/bin/env bash
# Installs what the editor needs, from Debian's packages:
#   (nothing)    building everything and running every test
#   --editor     building and running the editor only (scripts/start.sh)
#   --package    also what checks the Debian package (scripts/package.sh)
#   --windows    also what builds the Windows programs and their installer, and runs them under Wine
#   --bench      also what the benchmarks need (scripts/bench.sh measures with programs of its own)
set -euo pipefail
. "$(dirname "$0")/steps.sh"

# Building the editor, and what it needs when it runs: the platform plugins,
# the fonts with the metrics of its own, the group of the settings.
packages=(
  g++ cmake ninja-build ccache pkg-config file adduser
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6opengl6-dev libgl-dev fonts-liberation2
)
case "${1:-}" in
  --editor) ;;
  *)
    packages+=(
      clang libclang-rt-14-dev clang-format clang-tidy dpkg-dev acl
      googletest libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
      xvfb openbox xdotool x11-utils
    )
    ;;
esac
case "${1:-}" in
  --package) packages+=(lintian appstream desktop-file-utils shared-mime-info libglib2.0-bin) ;;
  --windows) packages+=(g++-mingw-w64-x86-64-posix wine64 nsis xz-utils) ;;
  --bench) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt's own lines show the progress; its note that debconf waits for
# apt-utils, which nothing here needs, is left out.
apt_get() { "${as_root[@]}" apt-get "$@" 2>&1 | sed -u '/^debconf: delaying package configuration/d'; }
step "Reading Debian's package lists" apt_get update -q
step "Installing ${#missing[@]} packages from Debian: ${missing[*]}" \
  apt_get install -y -q --no-install-recommends "${missing[@]}"
