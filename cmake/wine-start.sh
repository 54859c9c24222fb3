#!/bin/sh
# Readies Wine for a test run: one wineserver that stays while the tests run,
# so that each run starts in a fraction of a second, and leaves by itself once
# idle for a few seconds; and a prefix made before the first test needs it.
# usage: wine-start.sh PREFIX WINE64_LOADER WINESERVER
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# A server still leaving from an earlier run would drop the next client.
"$3" -w
# Wine's background processes must not hold CTest's output pipe open, or the
# test would last as long as they do.
"$3" -p5 </dev/null >/dev/null 2>&1
"$2" wineboot --init </dev/null >"$WINEPREFIX/wineboot.log" 2>&1
