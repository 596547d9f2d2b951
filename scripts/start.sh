#!/usr/bin/env bash
# Builds the editor and starts it. Arguments go to the editor (the first may name a .mvcfg file).
# Without a display it runs inside a virtual X server.
set -euo pipefail
BUILD_TARGET=mvconfig source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the editor inside Xvfb."
  exec xvfb-run -a "$BUILD_DIR/bin/mvconfig" "$@"
fi
exec "$BUILD_DIR/bin/mvconfig" "$@"
