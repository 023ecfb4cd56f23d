#!/usr/bin/env bash
# What the client costs while a person looks at the login window: starts a
# private Xvfb, measures it idle for the sample time, then starts the local
# test server and the client on a fresh demo folder on that display, lets the
# client settle at the login window and measures both processes again.
# CPU is user + system time as % of one core over the sample; memory is the
# client's resident set at the end of the sample (and its peak).
#
#   bench/login_idle.sh [--seconds N] [--build-dir DIR]
#
# Uses the build's balance and gate ports (the client reaches no other), so
# it refuses to run while something else listens there (a scripts/run, say).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
SECONDS_SAMPLED=10
SETTLE=3
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_SAMPLED="$2"; shift 2 ;;
    --build-dir) BUILD_DIR="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "login_idle: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
for p in Client demo_folder test_server; do
  [ -x "$BUILD_DIR/$p" ] || { echo "login_idle: $BUILD_DIR/$p is not built (run scripts/build.sh)" >&2; exit 1; }
done

TICKS="$(getconf CLK_TCK)"
WORK="$(mktemp -d /tmp/login_idle.XXXXXX)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
rss_kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }

# Samples the listed processes for the sample time; prints "pid percent" lines.
sample() {
  local -A start
  local p
  for p in "$@"; do start[$p]="$(cpu_ticks "$p")"; done
  sleep "$SECONDS_SAMPLED"
  for p in "$@"; do
    local now
    now="$(cpu_ticks "$p")"
    awk -v d="$((now - start[$p]))" -v t="$TICKS" -v s="$SECONDS_SAMPLED" -v p="$p" \
      'BEGIN { printf "%s %.1f\n", p, 100 * d / t / s }'
  done
}

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
read -r -t 10 display <&3 || { echo "login_idle: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display"
sleep 1

read -r _ xvfb_idle < <(sample "$xvfb")

"$BUILD_DIR/demo_folder" "$WORK/demo" >/dev/null
cp "$BUILD_DIR/Client" "$WORK/demo/Client"
"$BUILD_DIR/test_server" --quiet >"$WORK/server.log" 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 50); do
  grep -q '^test_server: balance' "$WORK/server.log" && break
  kill -0 "$server" 2>/dev/null || { echo "login_idle: the test server cannot start:" >&2; cat "$WORK/server.log" >&2; exit 1; }
  sleep 0.1
done
(cd "$WORK/demo" && SDL_AUDIODRIVER=dummy exec ./Client -skipupdate >"$WORK/client.log" 2>&1) &
client=$!
pids+=("$client")
sleep "$SETTLE"
kill -0 "$client" 2>/dev/null || { echo "login_idle: the client ended early:" >&2; cat "$WORK/client.log" >&2; exit 1; }

declare -A pct
while read -r p v; do pct[$p]="$v"; done < <(sample "$client" "$xvfb")
rss="$(rss_kb "$client" VmRSS)"
hwm="$(rss_kb "$client" VmHWM)"
threads="$(rss_kb "$client" Threads)"

printf 'login window, %s s sample after %s s settling\n' "$SECONDS_SAMPLED" "$SETTLE"
printf '  Xvfb alone, idle:          CPU %5s %% of one core\n' "$xvfb_idle"
printf '  Xvfb with the client:      CPU %5s %% of one core\n' "${pct[$xvfb]}"
printf '  client:                    CPU %5s %% of one core, RSS %d MB (peak %d MB), %s threads\n' \
  "${pct[$client]}" "$((rss / 1024))" "$((hwm / 1024))" "$threads"
