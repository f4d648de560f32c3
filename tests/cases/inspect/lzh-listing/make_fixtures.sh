#!/bin/sh
# Makes the LZH archives of this folder with Debian's jlha (a Java program, so CI needs none:
# the archives are kept). Run from this folder: sh make_fixtures.sh
set -e
export TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(pwd)
cd "$work"
printf 'Game of the year\r\n' > FILE_ID.DIZ
i=1
while [ $i -le 200 ]; do echo "line $i of the readme text"; i=$((i + 1)); done > README.TXT
printf 'Board info\r\n' > ABC.NFO
touch -d '1994-11-07 12:00:00' FILE_ID.DIZ
touch -d '1993-02-01 10:00:00' README.TXT
touch -d '2026-01-05 09:00:00' ABC.NFO
jlha a GAME.LZH FILE_ID.DIZ README.TXT ABC.NFO > /dev/null
cp GAME.LZH "$here/GAME.LZH"
