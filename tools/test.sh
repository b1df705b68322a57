#!/usr/bin/env bash
# Installs what is missing, builds everything (program, plug-ins, tests, benchmarks) and runs the
# whole test suite against one virtual X server, then the store, plug-in and skin tests again under the
# sanitizers, and the online plug-ins' base under ThreadSanitizer.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
SAN_DIR="${SAN_DIR:-$ROOT/build-sanitize}"
TSAN_DIR="${TSAN_DIR:-$ROOT/build-tsan}"
JOBS="$(nproc)"
"$ROOT/tools/install-deps.sh"
# Line tables only (-g1): backtraces and debuggers still name every function, file and line, while the
# compiler and linker write and read a fraction of the debug information.
BUILD_DIR="$BUILD_DIR" "$ROOT/tools/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

# One X server for the whole run (parallel xvfb-run calls race for display numbers).
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY_NUM=$n; break; fi
done
Xvfb ":$DISPLAY_NUM" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
# GDK_GL=disable: nothing here draws with OpenGL, yet every toolkit start would otherwise load the software
# GL driver (and its LLVM) to choose visuals, about half of the CPU time of each of the suite's many
# short-lived processes.
export DISPLAY=":$DISPLAY_NUM" GDK_BACKEND=x11 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1 GDK_GL=disable
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

LOG_DIR="$(mktemp -d)"
status=0
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600 2>&1 | tee "$LOG_DIR/main.txt" || status=1

# The store, plug-in and skin tests (the skin reader reads downloaded data: its mutation run belongs here)
# and the single-instance channel's tests (it reads whatever a local program sends) once more under
# AddressSanitizer and UndefinedBehaviorSanitizer. Only what they need is built: their test programs and
# what those start or load.
if [ "${SORVANDINE_SKIP_SANITIZE:-0}" != "1" ]; then
  SAN_LABELS='data|plugins|skin|channel'
  # Only the test programs this run starts (with what they depend on), with line tables only.
  BUILD_DIR="$SAN_DIR" BUILD_TARGETS="test_data test_plugins test_skin test_netsync test_channel" "$ROOT/tools/build.sh" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DSORVANDINE_SANITIZE=ON \
    -DSORVANDINE_BENCH=OFF
  cd "$SAN_DIR"
  if ctest -N -L "$SAN_LABELS" | grep -q 'Total Tests: [1-9]'; then
    ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$JOBS" --timeout 900 -L "$SAN_LABELS" 2>&1 \
      | tee "$LOG_DIR/sanitize.txt" || status=1
  fi
fi

# The online plug-ins' worker threads under ThreadSanitizer: only their test program (labelled netsync),
# which links neither the program nor the toolkit's GUI, so this build is small. A kernel that
# randomises more address bits than this ThreadSanitizer expects is kept from doing so where allowed.
if [ "${SORVANDINE_SKIP_SANITIZE:-0}" != "1" ]; then
  BUILD_DIR="$TSAN_DIR" BUILD_TARGETS="test_netsync" "$ROOT/tools/build.sh" -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DSORVANDINE_TSAN=ON -DSORVANDINE_BENCH=OFF
  cd "$TSAN_DIR"
  FIXED_LAYOUT=(setarch "$(uname -m)" -R)
  "${FIXED_LAYOUT[@]}" true 2>/dev/null || FIXED_LAYOUT=()
  "${FIXED_LAYOUT[@]}" ctest --output-on-failure -j "$JOBS" --timeout 900 -L netsync 2>&1 | tee "$LOG_DIR/tsan.txt" || status=1
fi

# One closing line over the three runs.
passed=0; failed=0
for f in "$LOG_DIR"/*.txt; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$f" | tail -1)
  [ -z "$line" ] && { status=1; continue; }
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)); failed=$((failed + bad))
done
rm -rf "$LOG_DIR"
echo "Summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
