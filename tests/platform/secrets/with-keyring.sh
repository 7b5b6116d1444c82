#!/bin/sh
# Runs a test with a real Secret Service of its own: a private session bus and a fresh, unlocked
# gnome-keyring in a scratch home. The keyring leaves with the bus when the test ends.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data" CATCHOVA_TEST_KEYRING=1 \
  dbus-run-session -- sh -c 'printf catchova-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' sh "$@"
