#!/usr/bin/env bash
# Builds the app, starts the stand-in server with its demo data on
# 127.0.0.1:18080 and opens the app window; the server stops when the app closes.
#   scripts/run.sh [--reset-demo] [app arguments…]
#   --reset-demo   throws the demo database (and uploaded images) away first
set -euo pipefail
cd "$(dirname "$0")/.."

reset_demo=0
if [ "${1:-}" = "--reset-demo" ]; then
  reset_demo=1
  shift
fi

bash scripts/setup.sh

# Qt wants a private runtime folder and warns on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# Configure once; the build configures again by itself when CMake files change.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$jobs" --target orvane orvane-server

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvane"
db="$data_dir/demo.db"
if [ "$reset_demo" = 1 ]; then
  rm -rf "$db" "$db-wal" "$db-shm" "$data_dir/img_small"
  echo "run: demo data reset"
fi
# The demo data holds customers' data: the folder is this user's only, from
# the moment it is made (the server makes its own folders the same way).
(umask 077 && mkdir -p "$data_dir")
chmod 700 "$data_dir"

url="http://127.0.0.1:18080/orvn/phonec_getOilPrice.do"
if curl -fsS -o /dev/null --max-time 2 "$url" 2>/dev/null; then
  echo "run: port 18080 is already in use (is another orvane-server running?); stop it and try again" >&2
  exit 1
fi

./build/bin/orvane-server --host 127.0.0.1 --port 18080 --db "$db" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# Wait until the server answers (at most 10 s).
started=0
for _ in $(seq 1 50); do
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  if curl -fsS -o /dev/null "$url" 2>/dev/null; then started=1; break; fi
  sleep 0.2
done
if [ "$started" != 1 ] || ! kill -0 "$server_pid" 2>/dev/null; then
  echo "run: the server did not start (its reason is above; is port 18080 taken?)" >&2
  exit 1
fi

# The service keeps China time; the app runs as a phone in China would, so
# booked times it sends mean the same hours to the server on any host.
export TZ="${ORVANE_APP_TZ:-Asia/Shanghai}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; running the app under Xvfb (a virtual display)"
  xvfb-run -a -s "-screen 0 1024x768x24" ./build/bin/orvane "$@"
else
  ./build/bin/orvane "$@"
fi
