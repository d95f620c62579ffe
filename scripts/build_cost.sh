#!/usr/bin/env bash
# Prints what the README's test command costs on a clean clone of a commit: CPU-seconds (user and
# system, as /usr/bin/time counts them for the command and everything it starts), wall time and the
# machine's load. With --ci, also the fuzz step of .ci/run (preset fuzz-quick). A benchmark, not a
# test: nothing is checked against a limit.
#   scripts/build_cost.sh [--ci] [COMMIT]      (default: HEAD)
# The clone goes to a temporary folder that is removed at the end; no compile cache is used.
set -euo pipefail
ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  shift
fi
commit=${1:-HEAD}
# The repository the command is run in (the script may be a copy kept outside it, to measure an
# older commit).
repo=$(git rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/zor-build-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT

git clone -q "$repo" "$work/src"
git -C "$work/src" checkout -q "$commit"
cd "$work/src"
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

measure() {
  local name=$1
  shift
  local before after
  before=$(cut -d' ' -f1-3 /proc/loadavg)
  /usr/bin/time -f "%U %S %e" -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 || {
    tail -40 "$work/$name.log"
    echo "$name: the command failed" >&2
    exit 1
  }
  after=$(cut -d' ' -f1-3 /proc/loadavg)
  read -r user sys wall <"$work/$name.time"
  awk -v n="$name" -v u="$user" -v s="$sys" -v w="$wall" -v lb="$before" -v la="$after" -v c="$(nproc)" 'BEGIN {
    printf "%s: %.0f CPU-seconds (user %.0f, system %.0f), wall %.0f s on %d cores; load before %s, after %s\n",
      n, u + s, u, s, w, c, lb, la }'
}

echo "commit $(git rev-parse --short HEAD) on $(nproc) cores"
measure test cmake --workflow --preset test
if [ "$ci" = 1 ]; then
  measure fuzz env ZOR_FUZZ_PRESET=fuzz-quick ZOR_FUZZ_JOBS=2 ZOR_FUZZ_AT_ONCE=2 fuzz/run.sh 4
fi
