#!/usr/bin/env bash
# Builds everything as scripts/test.sh does (with CI=true, as CI builds, a build folder made that way
# is not built again with other switches), then runs every benchmark in full, one after the other,
# printing every figure the README's benchmark table shows. The programs are the ones
# bench/CMakeLists.txt lists. Options through the environment:
#   BENCH_CPUS   pins every benchmark to these cores with taskset (e.g. BENCH_CPUS=2,3), so that runs
#                measured at different times meet the same cores;
#   BENCH_ONLY   runs only the benchmarks named (e.g. BENCH_ONLY="DeleteCoursesBench OpenWindowBench");
#   TMPDIR       the folder the benchmarks' files lie in (their medium is printed with every write).
# DeleteCoursesBench runs a second time on tmpfs (/dev/shm) when the temporary folder is elsewhere,
# as the table gives its delete figures on both media.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
unset MORVEL_BENCH_SHORT
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi

tmp_fs="$(stat -f -c %T "${TMPDIR:-/tmp}")"
mapfile -t benchmarks < "$BUILD_DIR/bench/benchmarks.txt"
for name in "${benchmarks[@]}"; do
  [ -n "$name" ] || continue
  if [ -n "${BENCH_ONLY:-}" ] && [[ " $BENCH_ONLY " != *" $name "* ]]; then continue; fi
  echo "== $name ($(date -u +%H:%M:%S) UTC, load $(cut -d' ' -f1-3 /proc/loadavg))"
  "${pin[@]}" "$BUILD_DIR/bench/$name"
  if [ "$name" = DeleteCoursesBench ] && [ "$tmp_fs" != tmpfs ] && [ -d /dev/shm ]; then
    echo "== $name on tmpfs ($(date -u +%H:%M:%S) UTC, load $(cut -d' ' -f1-3 /proc/loadavg))"
    TMPDIR=/dev/shm "${pin[@]}" "$BUILD_DIR/bench/$name"
  fi
done
