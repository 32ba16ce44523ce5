#!/usr/bin/env bash
# Checks that the 32-bit Windows plug-in exports exactly the names of export/plugin/Exports.txt,
# undecorated.
set -euo pipefail
cd "$(dirname "$0")/.."

dll="${1:-build-win32/export/ledrix_export.dll}"
expected=$(sort export/plugin/Exports.txt)
actual=$(i686-w64-mingw32-objdump -p "$dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
if [ "$actual" != "$expected" ]; then
  echo "The export table of $dll differs from export/plugin/Exports.txt:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "$dll exports the $(echo "$actual" | wc -l) names of export/plugin/Exports.txt."
