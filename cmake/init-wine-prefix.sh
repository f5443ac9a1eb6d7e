#!/bin/sh
# init-wine-prefix.sh LOADER: creates (or updates) the build's Wine prefix and
# starts a Wine server that stays up for the tests that follow.
# init-wine-prefix.sh --stop LOADER: ends that server and every program left
# in the prefix, once the last test has run.
#
# Wine's background processes must not hold on to ctest's output pipe, so
# everything goes to a log file. Any program will do to create the prefix:
# Wine boots (and, when needed, creates) the prefix before it starts one. An
# explicit "wineboot --init" would start a second service manager beside the
# one that the boot starts, and the two then answer service calls
# inconsistently (a service created through one is missing in the other).
# With wine32 installed beside wine64, the prefix is a WoW64 prefix, where
# both loaders start both builds.
stop=false
if [ "$1" = --stop ]; then stop=true; shift; fi
loader=$1
wineserver="$(dirname "$loader")/wineserver"
log="$WINEPREFIX.log"
if $stop; then
    "$wineserver" -k >>"$log" 2>&1 </dev/null
    exit 0
fi
# -p: the server stays up with no program running, until --stop ends it. It
# needs the prefix's folder; the loader fills a new, empty one. A server that
# is up already (a run that was cut short) is kept.
mkdir -p "$WINEPREFIX"
"$wineserver" -p >"$log" 2>&1 </dev/null
"$loader" cmd.exe /c exit 0 >>"$log" 2>&1 </dev/null
status=$?
[ $status -eq 0 ] || cat "$log"
exit $status
