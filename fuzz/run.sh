#!/usr/bin/env bash
# Builds the fuzz targets (installing clang, libFuzzer and srecord from Debian packages when they
# are missing) and runs each for a while on a copy of its corpus.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]      (default: 60 seconds, every target)
# Only the fuzz targets and what they link are built (the target fuzz_targets); the compile cache is
# used when ccache is there. New inputs go to build/fuzz/corpus/<target>; a crash, leak or hang
# leaves its input in build/fuzz/findings/. Copy an input that once failed into the entry's corpus
# folder (fuzz/corpus/ or fuzz/target/corpus/<target>/) so that the test build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")

.ci/install fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build build/fuzz --target fuzz_targets -j "${ZOR_FUZZ_JOBS:-3}"
if [ ${#targets[@]} -eq 0 ]; then
  for binary in build/fuzz/bin/fuzz_*; do
    targets+=("${binary##*/fuzz_}")
  done
fi

mkdir -p build/fuzz/findings
status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  mkdir -p "$work"
  cp -n fuzz/corpus/"$t"/* fuzz/target/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  build/fuzz/bin/fuzz_"$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/findings/"$t"- -print_final_stats=1 || status=1
done
exit $status
