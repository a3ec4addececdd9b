#!/usr/bin/env bash
# scripts/run's first start on a clean clone up to its build: the Release
# configure of a new build folder and Ninja's plan of the editor's build
# (QME_RUN_PLAN), in a folder of its own that goes afterwards. Fails when
# the script does not end with status 0 or plans no step.
set -euo pipefail
root=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# The compiler a configuration takes by itself, as on a clean clone.
env -u CXX -u CMAKE_GENERATOR QME_RUN_BUILD_DIR="$work/build" QME_RUN_PLAN=1 \
    QT_QPA_PLATFORM=offscreen "$root/scripts/run" >"$work/output" 2>&1 || status=$?
cat "$work/output"
if [ "$status" -ne 0 ]; then
    echo "release_configure_road: scripts/run ended with status $status" >&2
    exit 1
fi
if ! grep -qE 'takes [1-9][0-9]* steps' "$work/output"; then
    echo "release_configure_road: scripts/run planned no step of the editor's build" >&2
    exit 1
fi
echo "release_configure_road: scripts/run configured a Release build and planned the editor's build"
