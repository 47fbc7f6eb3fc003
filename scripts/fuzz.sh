#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, core only, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $CRESTOVA_FUZZ_BUILD_DIR) and runs each for 60 seconds; `fuzz.sh TARGET SECONDS`
# runs one. Prints libFuzzer's closing statistics per target; exits non-zero on any finding, whose
# input is left in <build>/findings/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"

targets=(track_reader_fuzz share_link_fuzz preferences_fuzz library_manifest_fuzz traileasy_fuzz version_file_fuzz)
seconds=60
if [ $# -ge 1 ]; then
  case " ${targets[*]} " in
    *" $1 "*) targets=("$1") ;;
    *) echo "unknown target '$1' (one of: ${targets[*]})" >&2; exit 2 ;;
  esac
fi
[ $# -ge 2 ] && seconds="$2"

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
failed=()
for target in "${targets[@]}"; do
  # New inputs go to the build's own corpus; the seeds in fuzz/corpus/ are only read.
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "== $target: $seconds s (log: $log)"
  status=0
  "$build/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" \
    -dict="$root/fuzz/${target%_fuzz}.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  grep -E '^(stat::|Done )' "$log" || true
  echo "corpus: $(find "$corpus" -type f | wc -l) files"
  if [ "$status" -ne 0 ]; then
    echo "FINDING in $target (exit status $status); inputs in $findings:" >&2
    ls "$findings" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
