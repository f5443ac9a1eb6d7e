# Sourced with a preset (win32, the shipped build, or win64) by the main job
# and the benchmarks: sets up what is missing, builds the preset and prepares
# its Wine prefix. Leaves root, preset, bin, wine and the Wine variables set.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
preset=${1:?a preset: win32 or win64}

bash scripts/setup.sh >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >/dev/null

bin="$root/build/$preset/bin"
# The loader of the build's own word size (the 32-bit one starts i686
# programs in the WoW64 prefix).
case $preset in
    win32) wine=/usr/lib/wine/wine ;;
    *) wine=/usr/lib/wine/wine64 ;;
esac
export WINEPREFIX="$root/build/$preset/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Any plain program creates the prefix; wineboot --init would start a second
# service manager in it.
[ -d "$WINEPREFIX/drive_c" ] || "$wine" cmd.exe /c exit 0 >/dev/null 2>&1
