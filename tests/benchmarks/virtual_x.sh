# Sourced by the benchmarks that run the editor under a virtual X server
# with a window manager (bench_ready.sh, bench_bigsettings.sh).
#
# start_virtual_x NAME WORK PROBE: makes the folder WORK (a new temporary
# one), starts Xvfb on the first free display from :90 and, once it
# listens, openbox on it,
# exports DISPLAY and waits until openbox has announced itself (PROBE
# --wait-wm). Their output goes to WORK. At the script's exit both end and
# WORK is removed. NAME starts the messages; any failure ends the script.
#
# short_run NAME ARGUMENTS...: sets short to yes when --short is among the
# arguments, no otherwise, and the array arguments to the others; NAME
# starts the messages of lacking.
#
# lacking WHY: the machine lacks what the run needs; a short run (CTest's)
# skips, exit status 77, any other ends with 1.
xvfb_pid=
wm_pid=
work=
short=no
arguments=()
short_name=

short_run() {
    short_name=$1
    shift
    short=no
    arguments=()
    local argument
    for argument in "$@"; do
        if [ "$argument" = --short ]; then short=yes; else arguments+=("$argument"); fi
    done
}

lacking() {
    if [ "$short" = yes ]; then
        echo "$short_name: SKIP: $1" >&2
        exit 77
    fi
    echo "$short_name: $1" >&2
    exit 1
}

finish_virtual_x() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -n "$work" ]; then rm -rf "$work"; fi
}

start_virtual_x() {
    local name=$1 probe=$3
    work=$2
    trap finish_virtual_x EXIT
    local display= n
    for n in 90 91 92 93 94 95 96 97 98 99; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=$n
            break
        fi
    done
    if [ -z "$display" ]; then
        echo "$name: no free display from :90 to :99" >&2
        exit 1
    fi
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    # openbox started before the server listens finds no display and ends:
    # wait for the server's socket first (up to 20 s).
    local waited=0
    while [ ! -S "/tmp/.X11-unix/X$display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$waited" -ge 200 ]; then
            echo "$name: the X server did not start" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    if ! "$probe" --wait-wm --timeout=20000; then
        echo "$name: the X server or openbox did not start" >&2
        exit 1
    fi
}
