#!/usr/bin/env bash
# Times the editor with a registry.ini that holds one very long line (100 MB
# by default), under a virtual X server with a window manager: the launch
# to the main window mapped and to its answer to the window manager's ping,
# the Exit that closing the window runs (from the close request to the
# program's end), the CPU time and the peak memory of the whole run
# (/usr/bin/time -v), and how often the run wrote registry.ini (renames and
# links of a new file over it, counted with strace in one untimed run of
# each kind). Beside them: what reading the file once costs (cat to
# /dev/null, the file in the page cache as in the runs).
#
# The file holds the program's key, a key of another program and the long
# line, but no window placement and no copies of host texts, so that a run
# writes what a first run writes: the copies when start-up is over, the
# placement at Exit. Kinds of long line: a value of the other key
# ("Big=sz:xxx..."), a line that cannot be read, and a section header.
# Every run starts on a fresh copy of the file and must leave every line of
# it in place byte for byte (checked with python3 when it is installed).
#
# Xvfb and openbox are started once, on the first free display from :90.
# Needs a Release build with quillmar-editor and ready_probe:
#   ninja -C build-rel quillmar-editor ready_probe
#   tests/benchmarks/bench_bigsettings.sh [rounds] [megabytes] [editor...]
# rounds defaults to 3, megabytes to 100; the editors (default: the one of
# the build folder, QME_BENCH_BUILD_DIR or build-rel) run one after the
# other in each round, so that two builds can be set side by side.
# --short runs one round with a line of 1 MB and no traced run; without
# Xvfb, openbox or ready_probe it skips with exit status 77 (CTest's run).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=virtual_x.sh
. "$root/tests/benchmarks/virtual_x.sh"
short_run bench_bigsettings "$@"
set -- "${arguments[@]+"${arguments[@]}"}"
build=${QME_BENCH_BUILD_DIR:-$root/build-rel}
if [ "$short" = yes ]; then
    rounds=${1:-1}
    megabytes=${2:-1}
else
    rounds=${1:-3}
    megabytes=${2:-100}
fi
shift 2 2>/dev/null || shift $#
editors=("$@")
if [ ${#editors[@]} -eq 0 ]; then
    editors=("$build/quillmar-editor")
fi

probe=$build/tests/benchmarks/ready_probe
if [ ! -x "$probe" ]; then
    lacking "$probe is missing; build it (it needs Xlib's header): ninja -C $build ready_probe"
fi
for e in "${!editors[@]}"; do
    if [ ! -x "${editors[$e]}" ]; then
        echo "bench_bigsettings: no editor at ${editors[$e]}" >&2
        exit 1
    fi
    # Each run starts in a folder of its own.
    editors[$e]=$(cd "$(dirname "${editors[$e]}")" && pwd)/$(basename "${editors[$e]}")
done
for tool in Xvfb openbox /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        lacking "$tool is not installed"
    fi
done
have_strace=no
[ "$short" = no ] && command -v strace >/dev/null && have_strace=yes
have_python=no
command -v python3 >/dev/null && have_python=yes

start_virtual_x bench_bigsettings "$(mktemp -d "${TMPDIR:-/tmp}/bench_bigsettings.XXXXXX")" "$probe"

kinds=(value unreadable header)
declare -A label=(
    [value]="a value of another key"
    [unreadable]="a line that cannot be read"
    [header]="a section header"
)
# The file of a kind: the program's key, another key, the long line.
make_file() {
    local kind=$1 file=$2
    {
        printf '; settings of the editor\r\n[Software/Vemo/Quillmar Editor]\r\nLOGGING=dword:0\r\n'
        printf '[Software/Vemo/Other]\nBefore=sz:kept\n'
        case $kind in
            value) printf 'Big=sz:' ;;
            unreadable) printf 'no equals sign ' ;;
            header) printf '[' ;;
        esac
        head -c $((megabytes * 1024 * 1024)) /dev/zero | tr '\0' x
        [ "$kind" = header ] && printf ']'
        printf '\r\nAfter=sz:kept\n'
    } >"$file"
}
for kind in "${kinds[@]}"; do
    make_file "$kind" "$work/$kind.ini"
done

demo_line='dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020'
export VEMO_DICTIONARY=$work/vemo.sqlite
export QT_QPA_PLATFORM=xcb
unset VEMO_CALL_LOG

# Every line of the file given stands in the file written, in its order.
kept() {
    [ "$have_python" = yes ] || return 0
    python3 - "$1" "$2" <<'EOF'
import sys
written = open(sys.argv[2], 'rb').read().split(b'\n')
at = 0
for line in open(sys.argv[1], 'rb').read().split(b'\n'):
    while at < len(written) and written[at] != line:
        at += 1
    if at == len(written):
        sys.exit(1)
    at += 1
EOF
}

runs=0
# One run of an editor on a kind; "timed" appends its figures to $out.
run() {
    local editor=$1 kind=$2 out=$3 how=$4
    local dir=$work/r$((++runs))
    mkdir -p "$dir/config/Vemo" "$dir/tmp" "$dir/home"
    cp "$work/$kind.ini" "$dir/config/Vemo/registry.ini"
    # Past the file system's clock tick, as a file left by an earlier run.
    sleep 0.2
    local -a command=("$editor" "$demo_line")
    if [ "$how" = traced ]; then
        command=(strace -f -qq -o "$dir/strace" -e trace=openat,rename,renameat,renameat2,linkat
                 "${command[@]}")
    fi
    local output
    if ! output=$(cd "$dir/tmp" && XDG_CONFIG_HOME="$dir/config" TMPDIR="$dir/tmp" HOME="$dir/home" \
        /usr/bin/time -v -o "$dir/time" "$probe" --timeout=300000 --grace=300000 --time-close -- \
        "${command[@]}" 2>"$dir/stderr"); then
        echo "bench_bigsettings: ${label[$kind]}: the window did not become ready: $(cat "$dir/stderr")" >&2
        return 1
    fi
    if ! kept "$work/$kind.ini" "$dir/config/Vemo/registry.ini"; then
        echo "bench_bigsettings: ${label[$kind]}: a line of the file was not kept" >&2
        return 1
    fi
    if [ "$how" = traced ]; then
        local writes reads
        writes=$(grep -cE '(rename|renameat2?|linkat)\(.*/registry\.ini"[,)].*= 0$' "$dir/strace" || true)
        reads=$(grep -cE 'openat\(.*/registry\.ini", O_RDONLY' "$dir/strace" || true)
        echo "$writes $reads" >"$out"
    else
        local mapped ready closed user system rss
        read -r _ mapped _ ready _ <<<"$(sed -n 1p <<<"$output")"
        closed=$(sed -n 's/^closed //p' <<<"$output")
        user=$(sed -n 's/.*User time (seconds): //p' "$dir/time")
        system=$(sed -n 's/.*System time (seconds): //p' "$dir/time")
        rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time")
        echo "$mapped $ready $closed $user $system $rss" >>"$out"
    fi
    rm -rf "$dir"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for e in "${!editors[@]}"; do
    for kind in "${kinds[@]}"; do
        : >"$work/$e-$kind.times"
        if [ "$have_strace" = yes ]; then
            run "${editors[$e]}" "$kind" "$work/$e-$kind.writes" traced
        else
            echo "- -" >"$work/$e-$kind.writes"
        fi
    done
done
for ((r = 1; r <= rounds; ++r)); do
    for kind in "${kinds[@]}"; do
        for e in "${!editors[@]}"; do
            run "${editors[$e]}" "$kind" "$work/$e-$kind.times" timed
        done
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "bench_bigsettings: registry.ini with one line of $megabytes MB, Xvfb + openbox,"
echo "  medians of $rounds rounds (load average before: $load_before; after: $load_after)"
for kind in "${kinds[@]}"; do
    size=$(stat -c %s "$work/$kind.ini")
    for i in 1 2 3 4 5; do
        start=$(date +%s%N)
        cat "$work/$kind.ini" >/dev/null
        echo $((($(date +%s%N) - start) / 1000000))
    done >"$work/cat"
    printf '  %s (%d bytes; reading it once: %s ms)\n' "${label[$kind]}" "$size" "$(median <"$work/cat")"
    printf '    %-44s %8s %8s %8s %7s %7s %8s %7s %6s\n' editor mapped ready exit user system "peak MB" writes reads
    for e in "${!editors[@]}"; do
        times=$work/$e-$kind.times
        read -r writes reads <"$work/$e-$kind.writes"
        name=${editors[$e]}
        [ ${#name} -gt 44 ] && name="...${name: -41}"
        printf '    %-44s %6s ms %6s ms %6s ms %6s s %6s s %8s %7s %6s\n' "$name" \
            "$(cut -d' ' -f1 "$times" | median)" "$(cut -d' ' -f2 "$times" | median)" \
            "$(cut -d' ' -f3 "$times" | median)" "$(cut -d' ' -f4 "$times" | median)" \
            "$(cut -d' ' -f5 "$times" | median)" \
            "$(cut -d' ' -f6 "$times" | median | awk '{ printf "%.0f", $1 / 1024 }')" \
            "$writes" "$reads"
    done
done
