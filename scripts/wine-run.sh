#!/bin/sh
# Runs a Windows program under Wine, as make cross's CTest emulator. Each
# run gets a prefix and a TMPDIR of its own (wineserver keeps its socket
# folder there); both go once the server has ended. Wine stores a Windows
# file name on the Linux side in the charset of its locale, and under the
# C locale it has none for anything outside ASCII, so it runs in C.UTF-8
# whatever the caller's locale. Its ANSI code page stays 1252, in which a
# UTF-8 path handed to the narrow fopen would name another file.
# Usage: wine-run.sh PROGRAM [ARGS...]
scratch=$(mktemp -d) || exit 1
mkdir "$scratch/prefix"
export TMPDIR="$scratch" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
LC_ALL=C.UTF-8 /usr/lib/wine/wine64 "$@"
status=$?
/usr/lib/wine/wineserver -k 2>/dev/null
/usr/lib/wine/wineserver -w 2>/dev/null
rm -rf "$scratch"
exit $status
