#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sorvandine2 with its default calendar and skin.
# Without a display it runs under a virtual X server.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/build.sh" -DSORVANDINE_TESTS=OFF -DSORVANDINE_BENCH=OFF
PROGRAM="${BUILD_DIR:-$ROOT/build}/Sorvandine2/Sorvandine2"
export GDK_BACKEND=x11
if [ -n "${DISPLAY:-}" ]; then
  exec "$PROGRAM" "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$PROGRAM" "$@"
fi
