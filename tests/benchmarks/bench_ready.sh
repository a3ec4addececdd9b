#!/usr/bin/env bash
# Times the editor's launch to a ready window under a virtual X server with
# a window manager: from the launch of quillmar-editor (mode " ", the xcb
# platform) until its main window is mapped, and until that window answers
# the window manager's ping (_NET_WM_PING), which the program answers only
# from its event loop, so after start-up's load, tree fill and first show.
# ready_probe sends the ping as soon as the window is viewable and prints
# both times; it then closes the window as the close button does.
#
# Four kinds, each warm (settings, data and dictionary folders of an earlier
# untimed run of the same kind), interleaved round by round, every run with
# a fresh temporary folder (the log's folder):
#   demo form 1110m0001 (the dictionary the first run creates in its data
#   folder) and the generated 999-field design, form 1120m0001 (the
#   dictionary file bench_saveroad writes, seed 1), each with logging off
#   and with logging on (LOGGING=dword:1 in registry.ini).
# With logging on the run's log must hold the "Load Time" line and not the
# incomplete-load line; its figure is printed beside the times.
#
# Xvfb and openbox are started once, on the first free display from :90,
# and ended at the end. Needs Xlib's header (`scripts/setup --test`
# installs it) and a Release build with quillmar-editor,
# bench_saveroad and ready_probe (built with the rest where Xlib's header is):
#   ninja -C build-rel quillmar-editor bench_saveroad ready_probe
#   tests/benchmarks/bench_ready.sh [rounds]     (default 9)
# QME_BENCH_BUILD_DIR names another build folder (default build-rel).
# --short runs one round on a generated design of 20 fields, without the
# untimed runs before, so not warm; without Xvfb, openbox or ready_probe it
# skips with exit status 77 (CTest's run).
# Prints the median and the maximum of each time per kind, with the load
# average before and after; exits with 1 when a run failed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=virtual_x.sh
. "$root/tests/benchmarks/virtual_x.sh"
short_run bench_ready "$@"
set -- "${arguments[@]+"${arguments[@]}"}"
build=${QME_BENCH_BUILD_DIR:-$root/build-rel}
if ! build=$(cd "$build" 2>/dev/null && pwd); then
    echo "bench_ready: no build folder ${QME_BENCH_BUILD_DIR:-$root/build-rel}" >&2
    exit 1
fi
rounds=${1:-9}
fields=999
if [ "$short" = yes ]; then
    rounds=${1:-1}
    fields=20
fi
editor=$build/quillmar-editor
saveroad=$build/tests/benchmarks/bench_saveroad
probe=$build/tests/benchmarks/ready_probe

for tool in "$editor" "$saveroad"; do
    if [ ! -x "$tool" ]; then
        echo "bench_ready: $tool is missing; build it: ninja -C $build quillmar-editor bench_saveroad ready_probe" >&2
        exit 1
    fi
done
if [ ! -x "$probe" ]; then
    lacking "$probe is missing; build it (it needs Xlib's header): ninja -C $build ready_probe"
fi
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null; then
        lacking "$tool is not installed (scripts/setup installs it)"
    fi
done

start_virtual_x bench_ready "$(mktemp -d "${TMPDIR:-/tmp}/bench_ready.XXXXXX")" "$probe"

dictionary=$work/vemo.sqlite
if ! QT_QPA_PLATFORM=offscreen "$saveroad" 1 file 1 "$dictionary" --fields="$fields" >/dev/null; then
    echo "bench_ready: bench_saveroad did not write the dictionary" >&2
    exit 1
fi

kinds=(demo-off demo-on gen-off gen-on)
declare -A label=(
    [demo-off]="demo form, logging off"
    [demo-on]="demo form, logging on"
    [gen-off]="$fields-field design, logging off"
    [gen-on]="$fields-field design, logging on"
)
demo_line='dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020'
gen_line='dm ord 1120m0001 2   2 D01  00      dmcom010 1, ,Customers,erp, ,2020'

for kind in "${kinds[@]}"; do
    mkdir -p "$work/$kind/config/Vemo" "$work/$kind/data" "$work/$kind/home"
    if [ "${kind#*-}" = on ]; then
        printf '[Software/Vemo/Quillmar Editor]\nLOGGING=dword:1\n' >"$work/$kind/config/Vemo/registry.ini"
    fi
    : >"$work/$kind.mapped"
    : >"$work/$kind.ready"
    : >"$work/$kind.loadtime"
done

runs=0
# One run of a kind; "timed" appends its figures.
run() {
    local kind=$1 timed=$2
    local settings=$work/$kind temp=$work/t$((++runs))
    mkdir -p "$temp"
    local line=$demo_line
    local -a dictionary_env=(-u VEMO_DICTIONARY)
    if [ "${kind%-*}" = gen ]; then
        line=$gen_line
        dictionary_env=(VEMO_DICTIONARY="$dictionary")
    fi
    local output
    if ! output=$(cd "$temp" && env -u VEMO_CALL_LOG "${dictionary_env[@]}" \
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$settings/config" XDG_DATA_HOME="$settings/data" \
        HOME="$settings/home" TMPDIR="$temp" \
        "$probe" -- "$editor" "$line"); then
        echo "bench_ready: ${label[$kind]}: the window did not become ready" >&2
        return 1
    fi
    local mapped ready
    read -r _ mapped _ ready _ <<<"$output"
    if [ "${kind#*-}" = on ]; then
        local log=$temp/QuilmrEd.txt
        if ! grep -q 'Load Time: ' "$log" 2>/dev/null || grep -q 'Design not loaded completely' "$log"; then
            echo "bench_ready: ${label[$kind]}: the log has no complete load" >&2
            return 1
        fi
        [ "$timed" = yes ] && sed -n 's/.*Load Time: \([0-9.,]*\).*/\1/p' "$log" | tr , . | tail -1 >>"$work/$kind.loadtime"
    fi
    if [ "$timed" = yes ]; then
        echo "$mapped" >>"$work/$kind.mapped"
        echo "$ready" >>"$work/$kind.ready"
    fi
    rm -rf "$temp"
}

# The median and the maximum of the numbers in a file, factor applied.
stats() {
    sort -g "$1" | awk -v f="${2:-1}" '{ v[NR] = $1 * f }
        END { if (NR == 0) { print "-"; exit }
              m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%8.1f %8.1f", m, v[NR] }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
warmth=warm
if [ "$short" = yes ]; then
    warmth="not warm (a short run)"
else
    for kind in "${kinds[@]}"; do
        run "$kind" no
    done
fi
for ((r = 1; r <= rounds; ++r)); do
    for kind in "${kinds[@]}"; do
        run "$kind" yes
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "bench_ready: launch to the main window mapped and to its answer to _NET_WM_PING,"
echo "  Xvfb + openbox, $warmth, $rounds rounds (load average before: $load_before; after: $load_after)"
printf '  %-32s %17s %17s %17s\n' "" "mapped med/max" "ready med/max" "own Load Time"
for kind in "${kinds[@]}"; do
    own=-
    [ -s "$work/$kind.loadtime" ] && own=$(stats "$work/$kind.loadtime" 1000)
    printf '  %-32s %17s %17s %17s ms\n' "${label[$kind]}" "$(stats "$work/$kind.mapped")" \
        "$(stats "$work/$kind.ready")" "$own"
done
ready_off=$(stats "$work/gen-off.ready" | awk '{ print $1 }')
ready_on=$(stats "$work/gen-on.ready" | awk '{ print $1 }')
awk -v off="$ready_off" -v on="$ready_on" -v fields="$fields" 'BEGIN {
    printf "  %d fields, ready: logging on / off %.2fx; logging off against the goal of 300 ms: %s\n",
           fields, on / off, (off <= 300 ? "met" : "not met") }'
