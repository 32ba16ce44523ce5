#!/usr/bin/env bash
# Checks that a built plug-in exports exactly the names of export/plugin/Exports.txt,
# undecorated: the 32-bit Windows DLL by default, or the file given (a .dll or a Linux .so).
set -euo pipefail
cd "$(dirname "$0")/.."

plugin="${1:-build-win32/export/ledrix_export.dll}"
expected=$(sort export/plugin/Exports.txt)
case "$plugin" in
  *.dll)
    actual=$(i686-w64-mingw32-objdump -p "$plugin" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort) ;;
  *)
    actual=$(nm -D --defined-only "$plugin" | awk '$2 == "T" { print $3 }' | sort) ;;
esac
if [ "$actual" != "$expected" ]; then
  echo "The export table of $plugin differs from export/plugin/Exports.txt:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "$plugin exports the $(echo "$actual" | wc -l) names of export/plugin/Exports.txt."
