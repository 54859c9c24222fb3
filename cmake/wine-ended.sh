#!/bin/sh
# Checks, after the tests under Wine, that no wineserver of the prefix is
# left: one is known by its working directory, the server-DEVICE-INODE folder
# named after the prefix. Linux only (/proc).
# usage: wine-ended.sh PREFIX
set -eu
test -d /proc/self
ids=$(stat -c '%d %i' "$1")
server=$(printf 'server-%x-%x' "${ids% *}" "${ids#* }")
left=""
for process in /proc/[0-9]*; do
    case $(readlink "$process/cwd" 2>/dev/null || true) in
    */"$server") left="$left ${process#/proc/} ($(cat "$process/comm"))" ;;
    esac
done
if [ -n "$left" ]; then
    echo "still serving $1:$left"
    exit 1
fi
echo "no wineserver of $1 left"
