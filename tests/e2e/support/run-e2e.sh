#!/usr/bin/env bash
# Runs the program tests. Every test file gets a session of its own: a private session bus with an
# unlocked GNOME Keyring (the signing key's credential store), its own X server (Xvfb, on a display
# number the server picks itself) and fresh HOME/XDG folders, so several files run at once without
# sharing a display, a clipboard or a keyring. The tests inside one file run one after another.
#
# Nothing of a session outlives it: where the system allows it (root, or unprivileged user
# namespaces) each session runs in a PID namespace of its own, whose processes the kernel ends
# with the session, among them daemons that leave their parent (the keyring, bus services);
# elsewhere the session's process group is ended. The accessibility bridge stays off
# (NO_AT_BRIDGE=1): no program test reads the accessibility tree, and the bridge would start an
# accessibility bus and its registry for every session.
#
# Usage: VESKA_BIN=<program> run-e2e.sh <test files...>
#   VESKA_E2E_JOBS   how many files run at once (default: half the cores, at least 2 where there
#                    are two, at most 4)
# Each file's output is printed whole when it ends; the exit status is non-zero if any file failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--session" ]; then
  # One file (or several, one after another) in one private session; called by the part below.
  shift
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export VESKA_E2E_SCRATCH=$scratch
  # The program honours `--automation` (WebDriver control) only when this says tests are running.
  export VESKA_TEST_AUTOMATION=1
  export NO_AT_BRIDGE=1
  dbus-run-session -- bash -c '
    set -euo pipefail
    eval "$(printf "veska-test" | gnome-keyring-daemon --unlock --components=secrets)"
    export GNOME_KEYRING_CONTROL
    # Xvfb writes the display number it took once it listens: no race between parallel sessions.
    # Its key repeat starts only after a minute: on a busy machine the release of a key the tests
    # type (xdotool) can come more than the usual 0.66 s after its press, and a repeated Space or
    # Page Down moved a slide show one slide too far.
    exec 3> "$VESKA_E2E_SCRATCH/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
      > "$VESKA_E2E_SCRATCH/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    trap "kill $xvfb 2>/dev/null && wait $xvfb 2>/dev/null; true" EXIT
    while ! [ -s "$VESKA_E2E_SCRATCH/display" ]; do
      if ! kill -0 "$xvfb" 2>/dev/null; then cat "$VESKA_E2E_SCRATCH/xvfb.log" >&2; exit 1; fi
      sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$VESKA_E2E_SCRATCH/display")"
    unset XAUTHORITY
    # A whole file may take a while on a busy machine: this only bounds one that hangs.
    node --test --test-timeout=3600000 --test-concurrency=1 "$@"
  ' run-e2e "$@" && status=0 || status=$?
  # In a PID namespace this shell is its first process: the kernel ends the rest with it. Outside
  # one, what is left of the session's process group ends here.
  if (($$ != 1)); then
    for pid in $(pgrep -g $$ || true); do
      ((pid == $$)) || kill -KILL "$pid" 2>/dev/null || true
    done
  fi
  exit $status
fi

# Each session in a PID namespace of its own when the system allows it; else in a process group of
# its own (setsid), so that its end can take every process of it along.
if unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  session=(unshare --pid --fork --kill-child --mount-proc "$here/run-e2e.sh" --session)
else
  session=(setsid --wait "$here/run-e2e.sh" --session)
fi

(($#)) || { echo "usage: VESKA_BIN=<program> $0 <test files...>" >&2; exit 2; }
# The program tests wait on their display much of the time: two files at once use two cores
# better than one.
cores=$(nproc)
jobs_max=${VESKA_E2E_JOBS:-$((cores / 2))}
if [ -z "${VESKA_E2E_JOBS:-}" ]; then
  ((jobs_max > 4)) && jobs_max=4
  ((jobs_max < 2 && cores >= 2)) && jobs_max=2
fi
((jobs_max < 1)) && jobs_max=1
if ((jobs_max == 1 || $# == 1)); then
  exec "${session[@]}" "$@"
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
declare -A log_of=()
status=0
finish_one() {
  local pid
  wait -n -p pid || status=1
  cat "${log_of[$pid]}"
  unset "log_of[$pid]"
}
n=0
for file in "$@"; do
  while ((${#log_of[@]} >= jobs_max)); do finish_one; done
  n=$((n + 1))
  "${session[@]}" "$file" > "$logs/$n.log" 2>&1 &
  log_of[$!]=$logs/$n.log
done
while ((${#log_of[@]})); do finish_one; done
exit $status
