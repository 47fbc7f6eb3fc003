#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, core only, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $CRESTOVA_FUZZ_BUILD_DIR) and runs them. Two ways:
#   fuzz.sh [TARGET|all] [SECONDS]   by hand: each target for SECONDS (60) from a random seed, growing
#                                    the build's own corpus; any finding's input is left in
#                                    <build>/findings/TARGET/ (fix it, then commit it to the corpus)
#   fuzz.sh --repeatable [TARGET]    the test command's stage: each target replays its committed corpus,
#                                    then makes the fixed number of mutations of fuzz/repeatable_runs from
#                                    seed 1, so the same tree gives the same result on every run and machine
# Prints libFuzzer's closing statistics per target; exits non-zero on any finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

repeatable=0
if [ "${1:-}" = --repeatable ]; then
  repeatable=1
  shift
fi

# Every fuzz/<reader>_fuzz.cpp is a target, with its dictionary fuzz/<reader>.dict.
targets=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
seconds=60
if [ $# -ge 1 ] && [ "$1" != all ]; then
  case " ${targets[*]} " in
    *" $1 "*) targets=("$1") ;;
    *) echo "unknown target '$1' (one of: ${targets[*]})" >&2; exit 2 ;;
  esac
fi
[ $# -ge 2 ] && seconds="$2"

"$root/scripts/install-deps.sh"
build="${CRESTOVA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCRESTOVA_FUZZ=ON \
  -DCRESTOVA_WITH_QT=OFF -DCRESTOVA_WITH_TESTS=OFF -DCRESTOVA_WITH_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" --parallel "${CRESTOVA_FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
common=(-timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1)

# The mutations a target makes in the repeatable stage: its row in fuzz/repeatable_runs, else the default.
runs_of() {
  local runs
  runs="$(awk -v t="$1" '$1 == t { print $2 }' "$root/fuzz/repeatable_runs")"
  echo "${runs:-$(awk '$1 == "default" { print $2 }' "$root/fuzz/repeatable_runs")}"
}

fixed_addresses=()
if [ "$repeatable" -eq 1 ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_addresses=(setarch "$(uname -m)" -R)
  else
    echo "warning: cannot turn address randomisation off here; a few targets may vary from run to run" >&2
  fi
fi
failed=()
summary=()
for target in "${targets[@]}"; do
  dict=(-dict="$root/fuzz/${target%_fuzz}.dict")
  status=0
  if [ "$repeatable" -eq 1 ]; then
    # A fresh folder each time: nothing of an earlier run is read. The seeds go in one by one in the
    # order of their names (a folder's listing order differs between file systems). Addresses must not
    # steer the run: the address space is not randomised (a few code paths of ours and of the
    # standard library take one branch or another by an address), and the comparison traces, which
    # carry addresses into the mutations, are off.
    out="$build/repeatable/$target"
    findings="$out/findings"
    log="$out/log"
    rm -rf "$out"
    mkdir -p "$out/corpus" "$findings"
    seeds="$(find "$root/fuzz/corpus/$target" -type f -size +0 | LC_ALL=C sort | paste -sd, -)"
    runs="$(runs_of "$target")"
    echo "== $target: its $(find "$root/fuzz/corpus/$target" -type f | wc -l) inputs, then $runs runs from seed 1"
    "${fixed_addresses[@]}" "$build/fuzz/$target" "$out/corpus" -seed_inputs="$seeds" -seed=1 -runs="$runs" -reload=0 -use_cmp=0 \
      -use_memmem=0 "${dict[@]}" "${common[@]}" -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | sed -E 's/ exec\/s: [0-9]+//; s/ rss: [0-9]+Mb//' || true)"
    summary+=("$target ${done_line:-no result}")
    echo "${done_line:-no result}"
  else
    # New inputs go to the build's own corpus; the seeds in fuzz/corpus/ are only read.
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    echo "== $target: $seconds s (log: $log)"
    "$build/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" "${dict[@]}" -max_total_time="$seconds" \
      "${common[@]}" -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    grep -E '^(stat::|Done )' "$log" || true
    echo "corpus: $(find "$corpus" -type f | wc -l) files"
  fi
  if [ "$status" -ne 0 ]; then
    echo "FINDING in $target (exit status $status); its input is in $findings:" >&2
    ls "$findings" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
if [ "$repeatable" -eq 1 ]; then
  # Equal on every run of the same tree: coverage, features and corpus at the end of each target.
  echo "fuzz stage result: $(printf '%s\n' "${summary[@]}" | sha256sum | cut -c1-16)"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
