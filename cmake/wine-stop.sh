#!/bin/sh
# Ends the test run's wineserver at once, however long wine-start.sh let it
# stay, so that none is left behind by the tests.
# usage: wine-stop.sh PREFIX WINESERVER
set -eu
export WINEPREFIX="$1"
# -k fails when there is no server to end (it may have left by itself); -w
# then waits until it has gone.
"$2" -k 2>/dev/null || true
"$2" -w
