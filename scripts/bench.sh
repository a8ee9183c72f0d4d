#!/usr/bin/env bash
# Builds the release preset and prints every performance figure: the Google
# Benchmark suite (level frames with worst, median and allocations, loads and
# switches at each crowd, process start, a careful five-level game against
# real time, the UI and renderer benchmarks), then the first level's
# instructions per frame under callgrind, then the gzip size of the web
# bundle the web preset builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
command -v valgrind >/dev/null || { sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo; $sudo apt-get install -y -qq valgrind >/dev/null; }
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target ornel ornel_benchmarks
bench=build/release/benchmarks/ornel_benchmarks

echo "== benchmarks ($(nproc) cores)"
# The drawing benchmarks submit to GL only with a display: Xvfb's, if none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "$@"
else
  "$bench" "$@"
fi

echo "== instructions per frame of the first level in play (callgrind)"
count() {
  ORNEL_LEVEL_FRAMES=$1 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect='Ornel::Bench::LevelRun::Frame()' "$bench" --benchmark_filter='BM_LevelFrame/-1/' 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
short=$(count 600)
long=$(count 1200)
echo "level 1: $(((long - short) / 600)) instructions per frame (frames 600 to 1200 of play)"

# emscripten's tools look for Debian's node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null
site=build/web/site
if [ -f "$site/index.html" ]; then
  total=0
  for f in "$site"/index.html "$site"/*.js "$site"/*.wasm; do
    [ -f "$f" ] && total=$((total + $(gzip -9c "$f" | wc -c)))
  done
  echo "web bundle ($site: page, script and module): $total bytes gzip"
else
  echo "web bundle: not built (cmake --preset web && cmake --build --preset web)"
fi
