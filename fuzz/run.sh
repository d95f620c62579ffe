#!/usr/bin/env bash
# Builds the fuzz targets (installing clang, libFuzzer and srecord from Debian packages when they
# are missing) and runs each for a while on a copy of its corpus.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]      (default: 60 seconds, every target)
# ZOR_FUZZ_PRESET names the configure preset (default fuzz; fuzz-quick compiles faster, for short
# runs), ZOR_FUZZ_JOBS the compile jobs (default 3) and ZOR_FUZZ_AT_ONCE how many targets run side
# by side (default 1).
# Only the fuzz targets and what they link are built (the target fuzz_targets); the compile cache is
# used when ccache is there. New inputs go to build/<preset>/corpus/<target>; a crash, leak or hang
# leaves its input in build/<preset>/findings/. Copy an input that once failed into the entry's corpus
# folder (fuzz/corpus/ or fuzz/target/corpus/<target>/) so that the test build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
preset=${ZOR_FUZZ_PRESET:-fuzz}
build=build/$preset
at_once=${ZOR_FUZZ_AT_ONCE:-1}

.ci/install fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake --preset "$preset" "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_targets -j "${ZOR_FUZZ_JOBS:-3}"
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/bin/fuzz_*; do
    targets+=("${binary##*/fuzz_}")
  done
fi

mkdir -p "$build"/findings "$build"/logs
# One target over its corpus; its output goes to its log, shown when it ends.
run_one() {
  local t=$1 work=$build/corpus/$1 status=0
  mkdir -p "$work"
  cp -n fuzz/corpus/"$t"/* fuzz/target/corpus/"$t"/* "$work"/ 2>/dev/null || true
  "$build"/bin/fuzz_"$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build"/findings/"$t"- -print_final_stats=1 >"$build"/logs/"$t".log 2>&1 || status=$?
  echo "== fuzz_$t for ${seconds}s: $([ $status -eq 0 ] && echo passed || echo "FAILED ($status)")"
  [ $status -eq 0 ] || cat "$build"/logs/"$t".log
  return $status
}
status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
