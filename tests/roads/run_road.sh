#!/usr/bin/env bash
# scripts/run as a user gives it, on the program of this build: its set-up
# check, its build of the editor (nothing left to build here) and the start
# with a command line of mode "a", which stores the demo design, has the
# host dump the form and ends by itself. Each run gets its own folders and
# dictionary file, and the program's log on. Fails when the script or the
# program does not end with status 0, or the log shows no dump of the form
# by the host, which follows only a Save carried out.
#
# With a third argument, that program is started the same way in place of
# scripts/run (the editor linked statically from this build's objects).
set -euo pipefail
root=$1
build=$2
program=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Vemo" "$work/data" "$work/tmp" "$work/home"
printf '[Software/Vemo/Quillmar Editor]\nLOGGING=dword:1\n' >"$work/config/Vemo/registry.ini"

start=("$root/scripts/run")
name="scripts/run"
if [ -n "$program" ]; then
    start=("$program")
    name=$program
fi
status=0
env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp" \
    HOME="$work/home" VEMO_DICTIONARY="$work/vemo.sqlite" QME_RUN_BUILD_DIR="$build" \
    QT_QPA_PLATFORM=offscreen \
    "${start[@]}" 'dm ord 1110m0001 2   2 D01  00      dmord100 1,a,Sales orders,erp,a,2020' \
    >"$work/output" 2>&1 || status=$?
cat "$work/output"
if [ "$status" -ne 0 ]; then
    echo "run_road: $name ended with status $status" >&2
    exit 1
fi
if ! grep -q 'Finished: ReturnCall = ext.dump.form(' "$work/tmp/QuilmrEd.txt" 2>/dev/null; then
    echo "run_road: the run's log shows no dump of the stored form" >&2
    exit 1
fi
echo "run_road: $name stored the demo design and ended with status 0"
