# Shared helpers for the scripts; source it, don't run it.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${QUORVEL_BUILD_DIR:-$ROOT/build}
SHELL_BUILD=$BUILD_DIR/shell
SHELL_BIN=$SHELL_BUILD/quorvel_desktop
SERVICE_PORT=19010
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1

log() { printf '\n== %s\n' "$*"; }

# Starts a private X server when there is no display; sets DISPLAY and XVFB_PID.
ensure_display() {
  [[ -n ${DISPLAY:-} ]] && return 0
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$fd_file" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [[ -s $fd_file ]] && break
    sleep 0.05
  done
  if [[ ! -s $fd_file ]]; then
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}

stop_display() {
  if [[ -n ${XVFB_PID:-} ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}

# Waits until the stand-in answers its health route.
wait_for_service() {
  local url="http://127.0.0.1:$SERVICE_PORT/app/api/health"
  for _ in $(seq 1 150); do
    curl -fsS "$url" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the stand-in service did not answer on $url" >&2
  return 1
}
