#!/usr/bin/env bash
# Builds everything and runs the demo.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
echo "arckind on a sample upload name:"
build/bin/arckind /srv/bbs/upload/GAME.ZIP || echo "(exit code $?)"
