#!/usr/bin/env bash
# Compares the simulated host's call logs of two builds, each case run on a
# fresh dictionary made from the bundled seed, with empty settings and its
# own temporary folder:
#   demo          a load and a store of the demo form (the editor in mode
#                 "a"), which finds nothing changed and sends no KIRV buffer;
#   demo-changed  the same on the dictionary the demo case left, with every
#                 field's x position set to 1 and the text rows deleted
#                 (sqlite3), so that the store sends field, group and text
#                 records;
#   generated     the generated 999-field design (bench_saveroad, one
#                 round): its first store, load, a store of every field
#                 changed and one of nothing changed.
#
#   tests/benchmarks/compare_call_logs.sh <build dir before> <build dir after> [work dir]
#
# Both build folders need quillmar-editor and tests/benchmarks/bench_saveroad
# (a bench_saveroad that honours VEMO_CALL_LOG). The logs stay in the work
# folder (default: a new temporary folder), one line per call: kind,
# automation error, value, library, call text with its KIRV buffer or record
# image, echo, last error, return value and reason.
#
# Before the comparison each log is masked: the run's own folder is written
# as "<run>" (settings and temporary paths differ by run). Nothing else is
# masked. Status texts are fetched with get.message and get.message.vrc,
# which a build may ask for less often; so each log is compared twice: all
# lines without those calls, which must be byte for byte the same, and the
# message calls alone, whose differences are listed as counts per call text.
#
# Exits with 0 when the logs without the message calls are the same, with 1
# when they differ (the first differing lines are shown) and with 2 when a
# run failed.
set -uo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,32p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
before=$(cd "$1" && pwd) || exit 2
after=$(cd "$2" && pwd) || exit 2
work=${3:-$(mktemp -d "${TMPDIR:-/tmp}/qme-calllogs.XXXXXX")}
mkdir -p "$work"

demo='dm ord 1110m0001 2   2 D01  00      dmord100 1,a,Sales orders,erp,a,2020'
message_calls='^get\.message(\.vrc)?\('

# Runs one case of one build: run <build> <side> <case>
run() {
    local build=$1 side=$2 name=$3
    local dir="$work/$side-$name"
    rm -rf "$dir"
    mkdir -p "$dir/config" "$dir/data" "$dir/tmp"
    if [ "$name" = demo-changed ]; then
        cp "$work/$side-demo/vemo.sqlite" "$dir/vemo.sqlite" || return 1
        sqlite3 "$dir/vemo.sqlite" "update kxadv301 set xpos = 1; delete from kxadv302" || return 1
    fi
    local log="$dir/calls.log"
    local status
    (
        export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" TMPDIR="$dir/tmp"
        export VEMO_DICTIONARY="$dir/vemo.sqlite" VEMO_CALL_LOG="$log"
        export QT_QPA_PLATFORM=offscreen
        unset VEMO_SESSION_SCRIPT
        cd "$dir" || exit 2
        case $name in
            demo*) timeout 120 "$build/quillmar-editor" "$demo" ;;
            generated) timeout 300 "$build/tests/benchmarks/bench_saveroad" 1 memory 1 ;;
        esac
    ) >"$dir/output.txt" 2>&1
    status=$?
    if [ $status -ne 0 ] || [ ! -s "$log" ]; then
        echo "compare_call_logs: $side $name failed (exit status $status), see $dir/output.txt" >&2
        return 1
    fi
    # The run's folder as "<run>"; the lines split into the message calls
    # and the rest (field 5 is the call text).
    sed "s|$dir|<run>|g" "$log" >"$dir/masked.log"
    awk -F'\t' -v re="$message_calls" '$5 ~ re' "$dir/masked.log" >"$dir/messages.log"
    awk -F'\t' -v re="$message_calls" '$5 !~ re' "$dir/masked.log" >"$dir/rest.log"
}

result=0
for name in demo demo-changed generated; do
    run "$before" before "$name" || exit 2
    run "$after" after "$name" || exit 2
    b="$work/before-$name" a="$work/after-$name"
    echo "== $name: $(wc -l <"$b/calls.log") calls before, $(wc -l <"$a/calls.log") after"
    if cmp -s "$b/masked.log" "$a/masked.log"; then
        echo "   the whole logs are the same"
        continue
    fi
    if cmp -s "$b/rest.log" "$a/rest.log"; then
        echo "   without the message calls the same ($(wc -l <"$a/rest.log") lines, $(wc -c <"$a/rest.log") bytes)"
    else
        echo "   without the message calls DIFFERENT; first differences:"
        diff "$b/rest.log" "$a/rest.log" | head -n 20 | cut -c1-400
        result=1
    fi
    echo "   message calls: $(wc -l <"$b/messages.log") before, $(wc -l <"$a/messages.log") after; per call text (before, after):"
    join -t $'\t' -a1 -a2 -e0 -o 0,1.2,2.2 \
        <(cut -f5 "$b/messages.log" | sort | uniq -c | awk '{n=$1; sub(/^ *[0-9]+ /, ""); print $0 "\t" n}' | sort -t $'\t' -k1,1) \
        <(cut -f5 "$a/messages.log" | sort | uniq -c | awk '{n=$1; sub(/^ *[0-9]+ /, ""); print $0 "\t" n}' | sort -t $'\t' -k1,1) \
        | awk -F'\t' '$2 != $3 {printf "     %s\t%s\t%s\n", $2, $3, $1}'
    # The answers to the same message call must be the same.
    if [ -n "$(sort -u "$b/messages.log" "$a/messages.log" | cut -f5 | uniq -d)" ]; then
        echo "   a message call answered differently before and after:"
        sort -u "$b/messages.log" "$a/messages.log" | awk -F'\t' 'seen[$5]++' | head -n 5
        result=1
    fi
done
echo "logs in $work"
exit $result
