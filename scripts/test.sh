#!/usr/bin/env bash
# Builds everything into build/ and runs every test in parallel.
#
#   scripts/test.sh [ctest options]   one run of the whole suite
#   scripts/test.sh --stress          three runs of the whole suite at twice the
#                                     core count, with every core kept busy by
#                                     a spinning process meanwhile; lists the
#                                     tests that failed in each round and exits
#                                     non-zero when any did
set -euo pipefail
cd "$(dirname "$0")/.."

stress=0
if [ "${1:-}" = "--stress" ]; then
  stress=1
  shift
fi

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
mkdir -p build/screenshots

if [ "$stress" -eq 0 ]; then
  ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 "$@"
  exit
fi

# --- stress run ---------------------------------------------------------------

rounds=3
spinners=()
stop_spinners() {
  if [ ${#spinners[@]} -gt 0 ]; then
    kill "${spinners[@]}" 2>/dev/null || true
    wait "${spinners[@]}" 2>/dev/null || true
    spinners=()
  fi
}
trap stop_spinners EXIT
trap 'stop_spinners; exit 130' INT
trap 'stop_spinners; exit 143' TERM

for ((i = 0; i < jobs; ++i)); do
  bash -c 'while :; do :; done' &
  spinners+=("$!")
done
echo "stress: ${#spinners[@]} busy processes, ctest at $((2 * jobs)) jobs, $rounds rounds"

logdir=build/stress
rm -rf "$logdir"
mkdir -p "$logdir"
failed_rounds=0
summary=()
for ((round = 1; round <= rounds; ++round)); do
  log="$logdir/round-$round.log"
  start=$(date +%s)
  status=0
  ctest --test-dir build --output-on-failure --parallel "$((2 * jobs))" --timeout 300 "$@" >"$log" 2>&1 || status=$?
  took=$(($(date +%s) - start))
  failures=""
  if [ "$status" -ne 0 ]; then
    failures=$(grep -E '^[[:space:]]*[0-9]+ - ' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - //' || true)
    [ -n "$failures" ] || failures="(ctest exited with $status; see $log)"
    failed_rounds=$((failed_rounds + 1))
  fi
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" || echo "no ctest summary")
  echo "round $round (${took}s): $line"
  if [ -n "$failures" ]; then
    while IFS= read -r f; do echo "  failed: $f"; done <<<"$failures"
    summary+=("round $round: $(echo "$failures" | tr '\n' ';' | sed 's/;$//')")
  fi
done
stop_spinners

if [ "$failed_rounds" -ne 0 ]; then
  echo "stress: failures in $failed_rounds of $rounds rounds (logs in $logdir):"
  printf '  %s\n' "${summary[@]}"
  exit 1
fi
echo "stress: $rounds rounds, no failure"
