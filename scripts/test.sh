#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test: the whole suite, the
# core, CLI and platform tests again under the sanitizers, then every fuzz target's repeatable run
# (its committed corpus, then a fixed number of mutations from a fixed seed: the same result every time).
#   test.sh --sanitize   the core, CLI and platform tests under AddressSanitizer and
#                        UndefinedBehaviorSanitizer, in build-sanitize/
#   test.sh ARGS...      ARGS go to ctest for the whole suite
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

sanitize_only=0
ctest_args=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize_only=1 ;;
    *) ctest_args+=("$arg") ;;
  esac
done

suite() {
  "$root/scripts/build.sh"
  local build="${CRESTOVA_BUILD_DIR:-$root/build}"
  (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}")
}

# The window needs WebEngine, which does not run under the sanitizers; the layers below it do.
sanitized() {
  "$root/scripts/install-deps.sh"
  local build="${CRESTOVA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
  local generator=()
  [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
  source "$root/scripts/compiler-cache.sh"
  # -O1 with line tables: what the sanitizers' authors advise, and a third less compiling than -O2 -g.
  local flags="-O1 -g1 -DNDEBUG"
  cmake -S "$root" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    -DCRESTOVA_SANITIZE=ON -DCRESTOVA_WITH_BENCH=OFF >/dev/null
  local programs=(crestova_core_tests crestova_cli_tests crestova_platform_tests)
  cmake --build "$build" --target "${programs[@]}" --parallel "$(nproc)"
  local labels
  labels="^($(IFS='|'; echo "${programs[*]}"))\$"
  (cd "$build" &&
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    ctest --output-on-failure --parallel "$(nproc)" -L "$labels")
}

if [ "$sanitize_only" -eq 1 ]; then
  sanitized
  exit 0
fi
suite
sanitized
"$root/scripts/fuzz.sh" --repeatable
