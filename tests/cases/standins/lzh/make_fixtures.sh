#!/usr/bin/env bash
# Makes the LZH fixtures of this folder with Debian's jlha (jlha-utils), so that the tests need
# no Java. Run it from anywhere; it rewrites game.lzh beside itself.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir DOCS
printf 'Vorlix test game v1.0\r\nA small LZH fixture\r\n' > File_Id.Diz
for i in $(seq 1 200); do printf 'Line %d of the readme, which says the same thing again.\r\n' "$i"; done > README.TXT
printf 'Info in a directory\r\n' > DOCS/INFO.TXT
touch -d '1993-02-01 10:00:00' README.TXT
touch -d '1994-11-07 12:00:00' File_Id.Diz
touch -d '1994-01-15 08:30:00' DOCS/INFO.TXT
TZ=UTC jlha -a game.lzh README.TXT File_Id.Diz DOCS/INFO.TXT >/dev/null
cp game.lzh "$here/game.lzh"
