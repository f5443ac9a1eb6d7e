#!/usr/bin/env bash
# Peak memory of the shipped i686 programs, which live in a 2 GiB address
# space: Parcelor a, d and e, Stubsmith, and the self-extractor it builds, on
# a package of mixed files at two sizes (a quarter of BENCH_MEMORY_MIB and the
# whole, default 200 MiB of files) and on a package that holds one entry of
# 4 GiB + 10 bytes (BENCH_MEMORY_LARGE_ENTRY=0 leaves that out; it writes
# 4 GiB twice). A Windows parent (testsupport/peak_memory) reads the process
# memory counters of each run: the peak private bytes and the peak working
# set. Figures only; the goal is under 150 MiB of private bytes for each, and
# no figure may grow with the package. Builds win32 as needed and runs under
# the 32-bit loader in the win32 build's own Wine prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/.." && pwd)
source "$here/lib.sh"

(cd "$root" && cmake --preset win32 >/dev/null &&
    cmake --build --preset win32 --target Parcelor Stubsmith Unfurler peak_memory >/dev/null)
bin="$root/build/win32/bin"
wine=/usr/lib/wine/wine
export WINEPREFIX="$root/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[ -d "$WINEPREFIX" ] || "$wine" cmd.exe /c exit 0 >/dev/null 2>&1
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

work="${BENCH_WORK:-/tmp}/memory-win32"
mkdir -p "$work"
cd "$work"

# measure LABEL PROGRAM [ARGUMENTS...]: one run under the meter, in the
# current folder. The meter finds the programs beside itself and a
# self-extractor in the current folder.
measure() {
    local label=$1 status=0
    shift
    "$wine" "$bin/peak_memory.exe" "$@" >meter.txt 2>&1 || status=$?
    local line
    line=$(grep '^peak_memory: ' meter.txt | tail -1 | tr -d '\r')
    [ -n "$line" ] || { echo "$label: no figures" >&2; cat meter.txt >&2; exit 1; }
    printf '%-48s private %7.1f MiB   working set %7.1f MiB   exit %s\n' "$label" \
        "$(echo "$line" | awk '{print $3 / 1048576}')" "$(echo "$line" | awk '{print $5 / 1048576}')" "$status"
}

# The five runs on one package made of a folder; TREE is relative.
road() {  # road LABEL TREE REMOVED_NAME...
    local label=$1 tree=$2
    shift 2
    rm -rf pkg.zip d-out e-out out kit.exe
    measure "Parcelor a ($label)" Parcelor.exe 'a!pkg.zip' -w "$tree"
    printf '  package: %.1f MiB\n' "$(stat -c %s pkg.zip | awk '{print $1 / 1048576}')"
    mkdir d-out e-out
    measure "Parcelor d ($label)" Parcelor.exe 'd!pkg.zip' -o d-out -f "${@/%/:NOEXTRACT}"
    measure "Parcelor e ($label)" Parcelor.exe 'e!pkg.zip' -o e-out
    diff -rq "$tree" e-out >/dev/null || { echo "Parcelor e's output differs from $tree" >&2; exit 1; }
    rm -rf e-out d-out
    measure "Stubsmith ($label)" Stubsmith.exe --zip pkg.zip --sfx kit.exe --target-dir out
    measure "self-extractor ($label)" kit.exe
    diff -rq "$tree" out >/dev/null || { echo "the self-extractor's output differs from $tree" >&2; exit 1; }
    rm -rf out kit.exe pkg.zip
}

echo "load average $(load_average)"
full=${BENCH_MEMORY_MIB:-200}
for mib in $((full / 4)) "$full"; do
    [ -d "tree-$mib" ] || python3 "$here/make_mixed_tree.py" "tree-$mib" "$mib" >/dev/null
    # every tenth file, at most 200 names, removed by d
    mapfile -t removed < <(cd "tree-$mib" && find . -type f | sed 's|^\./||' | sort | awk 'NR % 10 == 0' | head -200)
    road "$mib MiB of files" "tree-$mib" "${removed[@]}"
done

if [ "${BENCH_MEMORY_LARGE_ENTRY:-1}" = 1 ]; then
    rm -rf large && mkdir large
    # 4 GiB + 10 bytes: zeros (a sparse file) with marks at both ends.
    truncate -s $((4 * 1024 * 1024 * 1024 + 10)) large/big.bin
    printf 'head' | dd of=large/big.bin conv=notrunc status=none
    printf 'tail bytes' | dd of=large/big.bin bs=1 seek=$((4 * 1024 * 1024 * 1024)) conv=notrunc status=none
    road "one entry of 4 GiB + 10 bytes" large missing.txt
    rm -rf large
fi
