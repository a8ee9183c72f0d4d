#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS (default 60) from its seed corpus.
# With --replay, only runs the kept corpus and findings once (the test
# command does that in its sanitizer build, as the FuzzCorpus tests).
# New inputs that widen coverage go to build/fuzz/corpus/, never into the tree;
# a finding is written to build/fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

replay=0
seconds=60
for arg in "$@"; do
  case "$arg" in
    --replay) replay=1 ;;
    *) seconds="$arg" ;;
  esac
done

scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${JOBS:-$(nproc)}"

status=0
for target in prefs input_script options record; do
  bin=build/fuzz/fuzz/${target}_fuzz
  seeds=fuzz/corpus/$target
  if ((replay)); then
    "$bin" -runs=0 "$seeds" 2>&1 | tail -n 1 || status=1
    continue
  fi
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  "$bin" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -artifact_prefix="$findings/" \
    "$work" "$seeds" 2>&1 | grep -E '^(#[0-9]+ +DONE|Done|==[0-9]+==ERROR|SUMMARY)' || true
  if compgen -G "$findings/*" >/dev/null; then
    echo "$target: findings in $findings" >&2
    status=1
  fi
done
exit $status
