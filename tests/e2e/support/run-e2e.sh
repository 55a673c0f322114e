#!/usr/bin/env bash
# Runs the program tests: a private session bus with an unlocked GNOME Keyring (the signing key's
# credential store), an X server (Xvfb) and Node's test runner over the given test files.
# Usage: VESKA_BIN=<program> run-e2e.sh <test files...>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
  set -euo pipefail
  eval "$(printf "veska-test" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  exec xvfb-run -a -s "-screen 0 1600x1000x24" \
    node --test --test-timeout=300000 --test-concurrency=1 "$@"
' run-e2e "$@"
