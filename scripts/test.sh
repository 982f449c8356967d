#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: in the normal build (gcc), and in
# one clang build with AddressSanitizer + UndefinedBehaviorSanitizer that also holds the fuzz targets,
# which then run briefly side by side. In the normal build every test runs in a process of its own;
# under the sanitizers every test program runs whole, in one process (the host program's tests, which
# start other programs, one each there and whole in the normal build). Prints how long each stage took
# and ends with ctest's summary lines.
# The benchmarks are not built here: scripts/run.sh and a plain build make them.
#
# DROV_JOBS bounds the parallel jobs (default: the number of processors); DROV_FUZZ_SECONDS bounds
# the wall time of the fuzz stage (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${DROV_JOBS:-$(nproc)}
fuzz_budget=${DROV_FUZZ_SECONDS:-30}
failed=0
fuzz_failed=0
timings=()
summaries=()

stage_start=0
begin() {  # stage name
  echo "=== $1 ==="
  stage_name=$1
  stage_start=$SECONDS
}
end() {
  timings+=("$(printf '%-34s %4d s' "$stage_name" $((SECONDS - stage_start)))")
}

run_ctest() {  # label, build dir
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$2" -j "$jobs" --output-on-failure --timeout 300 | tee "$log" || status=1
  [ $status -eq 0 ] || failed=1
  summary="$1:"$'\n'"$(grep -E '^[0-9]+% tests passed' "$log" || echo 'no summary from ctest')"
  # A failing suite's summary goes last, where a reader of the last line sees it.
  if [ $status -eq 0 ]; then summaries=("$summary" "${summaries[@]}"); else summaries+=("$summary"); fi
  rm -f "$log"
}

# The tests make and remove thousands of small files in their temporary folders: in memory when the
# machine has room there.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 2000000 ]; then
  export TMPDIR=/dev/shm
fi

begin "set-up"
scripts/setup.sh
end

begin "configure"
# Line tables and function names only (-g1): enough for a backtrace of a failing test; full debug
# information cost a sixth of the build.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROV_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
# One clang build for the sanitizer tests and the fuzz targets: the libraries carry the fuzzing
# coverage hooks, only the fuzz programs get libFuzzer's main.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDROV_SANITIZE=ON -DDROV_FUZZ=ON \
  -DDROV_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
end

begin "build"
ninja -C build-test -j "$jobs"
end

begin "tests"
run_ctest "tests" build-test
end

begin "build (sanitizers and fuzz targets)"
ninja -C build-asan -j "$jobs"
end

begin "tests (sanitizers)"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
run_ctest "tests (sanitizers)" build-asan
end

# Each fuzz target runs from its seeds; $jobs of them at a time, their share of the budget each
# (at least 1 second, at most 20).
fuzz_one() {  # fuzz program, seconds
  local fuzzer=$1 name corpus seeds
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=tests/fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  if "$fuzzer" -max_total_time="$2" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz $name: ok"
  else
    echo "fuzz $name: FAILED"; tail -40 "$corpus.log"; rm -rf "$corpus" "$corpus.log"; return 1
  fi
  rm -rf "$corpus" "$corpus.log"
}
export -f fuzz_one

begin "fuzz targets"
fuzzers=()
for fuzzer in build-asan/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
if [ ${#fuzzers[@]} -gt 0 ]; then
  rounds=$(( (${#fuzzers[@]} + jobs - 1) / jobs ))
  seconds=$(( fuzz_budget / rounds ))
  [ "$seconds" -ge 1 ] || seconds=1
  [ "$seconds" -le 20 ] || seconds=20
  echo "${#fuzzers[@]} fuzz targets, $jobs at a time, $seconds s each"
  printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1" "$2"' _ {} "$seconds" \
    || fuzz_failed=1
fi
end

echo "=== time per stage ==="
printf '%s\n' "${timings[@]}"
echo "fuzz targets: ${#fuzzers[@]} run, $([ $fuzz_failed -eq 0 ] && echo 'none failed' || echo 'FAILURES above')"
printf '%s\n' "${summaries[@]}"
[ $fuzz_failed -eq 0 ] || failed=1
exit $failed
