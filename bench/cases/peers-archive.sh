#!/usr/bin/env bash
# Packing like for like: Parcelor a under wine64 against 7-Zip's own Windows
# build (7z.exe a -tzip -mx=6 -mmt=1, from bench/build_peers.sh) under the
# same Wine and against its native Linux build (7zz), on about 180 MiB in a
# few hundred files and on a kit-like folder of 2,000 small files. Target,
# like for like: Parcelor a at most 0.8 times 7z.exe.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/lib.sh"
peers=${BENCH_PEERS:-$here/../build/peers}
bash "$here/build_peers.sh" >/dev/null
work="$BENCH_WORK/peers-archive"
mkdir -p "$work"
cd "$work"

measure() {  # measure NAME MIB SMALL_FILES DESCRIPTION
    local name=$1
    [ -d "$name" ] || python3 "$here/make_mixed_tree.py" "$name" "$2" "$3" >/dev/null
    printf '%s: %d files, %.0f MiB; load average %s\n' "$4" "$(find "$name" -type f | wc -l)" \
        "$(du -sm "$name" | cut -f1)" "$(load_average)"

    parcelor() { rm -f ours.zip && "$WINE" "$BENCH_BIN/Parcelor.exe" 'a!ours.zip' -w "$name"; }
    sevenzip_exe() { rm -f peer.zip && (cd "$name" && "$WINE" "$peers/7z.exe" a -tzip -mx=6 -mmt=1 ../peer.zip .); }
    sevenzip_native() { rm -f native.zip && (cd "$name" && 7zz a -tzip -mx=6 -mmt=1 ../native.zip .); }

    local t_parcelor t_7z_exe t_7z
    t_parcelor=$(best_of 3 parcelor)
    unzip -tq ours.zip >/dev/null || { echo "Parcelor's package does not test clean" >&2; exit 1; }
    t_7z_exe=$(best_of 3 sevenzip_exe)
    t_7z=$(best_of 3 sevenzip_native)
    report_peers "  Parcelor a vs 7z a -tzip -mx=6 -mmt=1" "$t_parcelor" "$t_7z_exe" "$t_7z" 0.8
    ls -l ours.zip peer.zip native.zip | awk '{printf "    %-10s %7.1f MiB\n", $9, $5 / 1048576}'
    [ "$name" = large ] && measure_append
    rm -f ours.zip peer.zip native.zip
}

# appended BIN|PEER: the best of 3 appends of the folder "more" to a fresh
# copy of ours.zip (the copy is made outside the timing).
best_append() {
    local best="" t
    for _ in 1 2 3; do
        cp ours.zip app.zip
        t=$(seconds "$@")
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    unzip -tq app.zip >/dev/null || { echo "the appended package does not test clean" >&2; exit 1; }
    rm -f app.zip
    echo "$best"
}

# Appending 16 files (4 MiB) to the large package: Parcelor writes a side copy
# and swaps it in (the cost of never writing into the package), as 7-Zip
# writes a new archive. BENCH_BIN_BEFORE (a folder with an older Parcelor.exe)
# adds that build's figure for comparison.
measure_append() {
    [ -d more ] || python3 -c "
import os, random
os.makedirs('more')
for i in range(16):
    open(f'more/m{i:02}.bin', 'wb').write(random.Random(i).randbytes(256 << 10))"
    append_with() { "$WINE" "$1/Parcelor.exe" 'a!app.zip' -w more; }
    append_7z_exe() { (cd more && "$WINE" "$peers/7z.exe" a -tzip -mx=6 -mmt=1 ../app.zip .); }
    append_7z() { (cd more && 7zz a -tzip -mx=6 -mmt=1 ../app.zip .); }
    local t_ours t_exe t_native
    t_ours=$(best_append append_with "$BENCH_BIN")
    t_exe=$(best_append append_7z_exe)
    t_native=$(best_append append_7z)
    report_peers "  append 16 files to it: Parcelor a vs 7z a" "$t_ours" "$t_exe" "$t_native" -
    if [ -n "${BENCH_BIN_BEFORE:-}" ]; then
        local t_before
        t_before=$(best_append append_with "$BENCH_BIN_BEFORE")
        printf '    Parcelor a, build in %s (before): %ss; this build (after): %ss\n' "$BENCH_BIN_BEFORE" \
            "$t_before" "$t_ours"
    fi
}

measure large 180 250 "about 180 MiB in a few hundred files"
measure kit 0 2000 "kit-like, 2,000 small files"
