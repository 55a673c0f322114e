#!/usr/bin/env bash
# Runs the credential-store tests against a real, unlocked GNOME Keyring on a private session bus,
# with a throw-away home folder so that no keyring of the user is touched.
# Usage: run-keyring-test.sh <veska_native_tests binary>
set -euo pipefail
binary=$1
for tool in gnome-keyring-daemon dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed; the Secret Service store is not tested"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
  XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash -c '
  set -euo pipefail
  # Creates and unlocks the login keyring with this password; prints its control variables.
  eval "$(printf "veska-test" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  # The daemon leaves when this private bus closes at the end of the session.
  VESKA_KEYRING_TEST=1 exec "$0" --gtest_filter="Keyring.*"
' "$binary"
