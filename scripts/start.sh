#!/usr/bin/env bash
# Installs what the editor needs, builds the editor alone, makes the settings
# folder as the package does (the group zorozod, mode 2770), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --editor
echo "Building the editor..."
bash scripts/build.sh --editor >build-editor.log 2>&1 || { cat build-editor.log; exit 1; }
rm -f build-editor.log
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" sh data/postinst configure
exec build/zorozod-editor "$@"
