#!/usr/bin/env bash
# Builds the app, starts the stand-in server with its demo data on
# 127.0.0.1:18080 and opens the app window; the server stops when the app closes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs" --target orvane orvane-server

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvane"
mkdir -p "$data_dir"
db="$data_dir/demo.db"

./build/bin/orvane-server --host 127.0.0.1 --port 18080 --db "$db" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# Wait until the server answers (at most 10 s).
for _ in $(seq 1 50); do
  if curl -fsS -o /dev/null "http://127.0.0.1:18080/orvn/phonec_getOilPrice.do" 2>/dev/null; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then echo "run: the server did not start" >&2; exit 1; fi
  sleep 0.2
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; running the app under Xvfb (a virtual display)"
  xvfb-run -a -s "-screen 0 1024x768x24" ./build/bin/orvane "$@"
else
  ./build/bin/orvane "$@"
fi
