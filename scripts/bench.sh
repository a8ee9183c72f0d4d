#!/usr/bin/env bash
# Builds the release preset and prints every performance figure: the Google
# Benchmark suite (level frames with worst, median and allocations, loads and
# switches at each crowd, the idle start screen, process start, a careful
# five-level game against real time, the UI and renderer benchmarks), then
# instructions per frame under callgrind (level 1 in play and after its
# finish, the idle start screen, 1,000 and 10,000 runners), then the gzip
# size of the web bundle, and last a table of each figure beside its budget.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
command -v valgrind >/dev/null || { sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo; $sudo apt-get install -y -qq valgrind >/dev/null; }
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target ornel ornel_benchmarks
bench=build/release/benchmarks/ornel_benchmarks
figures=$(mktemp -d)
trap 'rm -rf "$figures"' EXIT

echo "== benchmarks ($(nproc) cores)"
# The drawing benchmarks submit to GL only with a display: Xvfb's, if none.
run=("$bench" --benchmark_out="$figures/benchmarks.json" --benchmark_out_format=json "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi

echo "== instructions per frame (callgrind)"
# Instructions inside the benchmark's frames for a run of $2 frames of the
# benchmark $1, counted from the level's start (the start screen's: 3 s
# after launch); two lengths give a window's frames by their difference.
count() {
  ORNEL_FRAMES=$2 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect='Ornel::Bench::LevelRun::Frame()' "$bench" --benchmark_filter="$1" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# name, benchmark, first frame, last frame, runners (0: per frame only)
windows=(
  "level1_play|BM_LevelFrame/-1/|50|450|0"
  "level1_jar|BM_LevelFrame/-1/|600|1200|0"
  "start_screen|BM_StartScreenFrame|100|400|0"
  "runners_1000|BM_LevelFrame/1000/|100|300|1000"
  "runners_10000|BM_LevelFrame/10000/|100|300|10000"
)
for w in "${windows[@]}"; do
  IFS='|' read -r name filter first last runners <<<"$w"
  count "$filter" "$first" >"$figures/$name.first" &
  count "$filter" "$last" >"$figures/$name.last" &
  wait
  total=$(($(cat "$figures/$name.last") - $(cat "$figures/$name.first")))
  frames=$((last - first))
  if [ "$runners" -gt 0 ]; then
    echo "$name: $((total / frames)) instructions per frame, $((total / frames / runners)) a runner (frames $first to $last of play)"
  else
    echo "$name: $((total / frames)) instructions per frame (frames $first to $last)"
  fi
  echo "$name $total $frames $runners" >>"$figures/instructions.txt"
done

# emscripten's tools look for Debian's node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null
site=build/web/site
bundle=0
if [ -f "$site/index.html" ]; then
  for f in "$site"/index.html "$site"/*.js "$site"/*.wasm; do
    [ -f "$f" ] && bundle=$((bundle + $(gzip -9c "$f" | wc -c)))
  done
  echo "web bundle ($site: page, script and module): $bundle bytes gzip"
else
  echo "web bundle: not built (cmake --preset web && cmake --build --preset web)"
fi

echo "== figures and budgets"
python3 scripts/bench_report.py "$figures/benchmarks.json" "$figures/instructions.txt" "$bundle"
