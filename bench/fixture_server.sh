# Sourced by the benchmark scripts: `serve_fixtures SERVER WORK` starts the fixture server on a free
# port, points the application's services at it (CRESTOVA_SERVICES_URL), and on exit stops it and
# removes the folder WORK.
serve_fixtures() {
  local server="$1"
  fixture_work="$2"
  "$server" --port 0 >"$fixture_work/server.out" &
  fixture_pid=$!
  trap 'kill -TERM $fixture_pid 2>/dev/null || true; wait $fixture_pid 2>/dev/null || true; rm -rf "$fixture_work"' EXIT
  local url="" line
  for _ in $(seq 1 300); do
    line="$(head -n 1 "$fixture_work/server.out" 2>/dev/null || true)"
    case "$line" in "listening on "*) url="${line#listening on }"; break ;; esac
    sleep 0.1
  done
  [ -n "$url" ] || { echo "the fixture server did not start" >&2; exit 1; }
  export CRESTOVA_SERVICES_URL="$url"
}
