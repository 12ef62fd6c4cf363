#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer (in build-fuzz/, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS.
#
#   bash tests/fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS defaults to 10; TARGETs default to every tests/fuzz/fuzz_*.cpp.
# With FUZZ_RUNS=N a target stops after N inputs, or after SECONDS, whichever
# comes first. Each target starts from its seeds in tests/fuzz/corpus/<target>
# and from what earlier runs found in build-fuzz/corpus/<target>, which it
# grows. An input that breaks a property is saved in build-fuzz/findings/;
# replay it with `build-fuzz/tests/fuzz/<target> FILE`, and once mended, add it
# to the target's seed folder so the test suite replays it from then on.
# Prints one line per target (inputs run, seconds, result) and exits non-zero
# when any target found something.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-10}"
shift || true
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Several runs of this script may share the build folder: one builds at a time.
mkdir -p build-fuzz
(
  flock 9
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DEDITOR_FUZZ=ON -DEDITOR_SANITIZE=ON -DEDITOR_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build build-fuzz --target "${targets[@]}"
) 9>build-fuzz/.build-lock

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# Targets that read real files write them in a temporary folder; in memory
# they cost no disk traffic.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

failed=0
summary=()
for t in "${targets[@]}"; do
  bin="build-fuzz/tests/fuzz/$t"
  seeds="tests/fuzz/corpus/$t"
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  log="build-fuzz/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  # A target states its own libFuzzer options in a "// fuzz-options:" line.
  read -r -a options <<<"$(sed -n 's|^// fuzz-options:||p' "tests/fuzz/$t.cpp")"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  echo "== $t: up to ${seconds}s"
  set +e
  "$bin" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$findings/" "${options[@]}" "${dict[@]}" "${runs[@]}" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    result=ok
  else
    result="FOUND (exit $rc; see $log and $findings/)"
    failed=1
    tail -40 "$log"
  fi
  summary+=("$(printf '%-22s %12s inputs %6s s  %s' "$t" "${execs:-?}" "${took:-?}" "$result")")
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
