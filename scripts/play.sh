#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the game.
# Extra arguments go to the game (for example --headless --bot careful --levels 5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target ornel
if [ "$#" -eq 0 ]; then
  prefs="${XDG_DATA_HOME:-$HOME/.local/share}/ornel-prefs.json"
  mkdir -p "$(dirname "$prefs")"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # A display: play in the window.
    set -- --prefs "$prefs"
  else
    set -- --headless --bot careful --levels 5 --prefs "$prefs"
  fi
fi
exec build/release/ornel "$@"
