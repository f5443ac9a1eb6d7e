#!/usr/bin/env bash
# program_build_again_test.sh SOURCE_DIR TRIPLE BIN PROGRAM...: copies the
# sources into a temporary folder of another name and length, builds the
# programs there (no tests) with the toolchain of TRIPLE, and fails unless
# each PROGRAM.exe is byte for byte the one in BIN, the build under test (for
# win32, the programs that ship): no time stamps and no build paths in the
# files. One extra build instead of two.
set -euo pipefail
src=$(cd "$1" && pwd)
triple=$2
bin=$(cd "$3" && pwd)
shift 3
programs=("$@")
deps=$(readlink -f "$src/.deps")
scratch=$(mktemp -d /tmp/build-again.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

copy="$scratch/a-second-build-folder/deeper"
mkdir -p "$copy"
tar -C "$src" --exclude=./build --exclude=./out --exclude=./.deps --exclude=./.git -cf - . | tar -C "$copy" -xf -
ln -s "$deps" "$copy/.deps"
cmake -S "$copy" -B "$copy/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOOLSET_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/toolchains/$triple.cmake" >"$scratch/build.log" 2>&1 &&
    cmake --build "$copy/build" -j2 >>"$scratch/build.log" 2>&1 ||
    { tail -30 "$scratch/build.log"; echo "FAIL the build in $copy failed"; exit 1; }

failures=0
for program in "${programs[@]}"; do
    name=$program.exe
    if [ ! -f "$copy/build/bin/$name" ]; then
        echo "FAIL no $name was built"; failures=$((failures + 1))
    elif [ ! -f "$bin/$name" ]; then
        echo "FAIL no $name in $bin"; failures=$((failures + 1))
    elif cmp -s "$bin/$name" "$copy/build/bin/$name"; then
        echo "ok   $name identical in both builds"
    else
        echo "FAIL $name differs: $(cmp "$bin/$name" "$copy/build/bin/$name" | head -1)"
        failures=$((failures + 1))
    fi
done
files=()
for program in "${programs[@]}"; do
    files+=("$bin/$program.exe" "$copy/build/bin/$program.exe")
done
for folder in "$src" "$bin" "$copy"; do
    if grep -l -a -F -e "$folder" "${files[@]}" 2>/dev/null | grep -q .; then
        echo "FAIL a program holds the build path $folder"
        failures=$((failures + 1))
    fi
done
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
