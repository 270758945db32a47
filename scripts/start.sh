#!/usr/bin/env bash
# Installs what the editor needs, builds the editor alone, makes the settings
# folder as the package does (the group zorozod, mode 2770), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/steps.sh

bash scripts/install-deps.sh --editor
step "Building the editor (a few minutes the first time)" bash scripts/build.sh --editor
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
step "Making the settings folder as the package does" "${as_root[@]}" sh data/postinst configure
echo "==> Starting the editor"
exec build/zorozod-editor "$@"
