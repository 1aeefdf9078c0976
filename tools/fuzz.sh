#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs each
# for a fixed time, starting from the seed corpus in fuzz/corpus. New inputs go to a scratch
# folder, never into the repository. The targets run side by side, one per core. Prints the
# inputs tried per target; exits non-zero on any crash, leak or failed check (the input that did
# it is kept in build/fuzz/findings).
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_prefs fuzz_date_text fuzz_names fuzz_learning fuzz_script_lines
  fuzz_options fuzz_reminder_plan)

"$here/tools/install-deps.sh"
cmake --preset fuzz -S "$here" >/dev/null
cmake --build --preset fuzz

build="$here/build/fuzz"
findings="$build/findings"
mkdir -p "$findings"
# One libFuzzer process per core at a time: each is single-threaded.
run_target() {
  local t=$1 scratch log="$build/$1.log" status=0
  scratch="$(mktemp -d)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$scratch" "$here/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  echo "$status" >"$build/$t.status"
}
cores="$(nproc)"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
  run_target "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$build/$t.log"
  status="$(cat "$build/$t.status" 2>/dev/null || echo 1)"
  runs="$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || true)"
  if ((status != 0)); then
    tail -40 "$log" >&2
    echo "fuzz: $t FAILED (see $log and $findings)" >&2
    failed=1
    continue
  fi
  echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, nothing found"
done
exit "$failed"
