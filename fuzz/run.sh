#!/usr/bin/env bash
# Builds the fuzz targets (installing clang and libFuzzer from Debian packages when they are missing)
# and runs each for a while on a copy of its corpus.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]      (default: 60 seconds, every target)
# New inputs go to build/fuzz/corpus/<target>; a crash, leak or hang leaves its input in
# build/fuzz/findings/. Copy an input that once failed into the entry's corpus folder (fuzz/corpus/
# or fuzz/target/corpus/<target>/) so that the test build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(srecord profile scan_formatted dialog_path option_text comms_settings
                                    installer_record generator_setup device_replies device_files firmware_images command_lines
                                    emulator_replies)

need=()
for p in clang libclang-rt-14-dev cmake ninja-build libgtest-dev libgmock-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi

cmake --workflow --preset fuzz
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
