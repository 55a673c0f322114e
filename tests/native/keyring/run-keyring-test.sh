#!/usr/bin/env bash
# Runs the credential-store tests against a real GNOME Keyring on a private session bus, with a
# throw-away home folder so that no keyring of the user is touched: once with an unlocked login
# keyring, once with a keyring that has no login collection (never unlocked on that account, the
# way a desktop without a keyring login meets it; no display, so no prompt can wait for anyone).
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

# One private session: fresh folders under $scratch/$1, then the given keyring start and tests.
session() {
  local name=$1 start=$2 kind=$3 filter=$4
  (
    export HOME=$scratch/$name/home XDG_DATA_HOME=$scratch/$name/data \
      XDG_CONFIG_HOME=$scratch/$name/config XDG_CACHE_HOME=$scratch/$name/cache \
      XDG_RUNTIME_DIR=$scratch/$name/run
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY
    # The daemon leaves when this private bus closes at the end of the session.
    dbus-run-session -- bash -c '
      set -euo pipefail
      eval "$(eval "$1")"
      export GNOME_KEYRING_CONTROL
      VESKA_KEYRING_TEST=$2 exec "$0" --gtest_filter="$3"
    ' "$binary" "$start" "$kind" "$filter"
  )
}

# Creates and unlocks the login keyring with this password; prints its control variables.
session unlocked 'printf "veska-test" | gnome-keyring-daemon --unlock --components=secrets' 1 \
  'Keyring.SecretServiceStoreRoundTrip'
session no-login 'gnome-keyring-daemon --start --components=secrets' no-login \
  'Keyring.WithoutALoginCollectionTheKeyGoesToItsFile'
