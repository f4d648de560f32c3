#!/usr/bin/env bash
# Makes GAME.LZH of this folder with Debian's jlha (jlha-utils), so that the tests need no Java.
# Run it from anywhere; it rewrites GAME.LZH beside itself.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'A small game without a description.\r\n' > README.TXT
touch -d '1994-11-07 12:00:00' README.TXT
TZ=UTC jlha -a GAME.LZH README.TXT >/dev/null
cp GAME.LZH "$here/GAME.LZH"
