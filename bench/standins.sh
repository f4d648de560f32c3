#!/usr/bin/env bash
# Benchmark of the command processor and the ZIP stand-ins against Info-ZIP, with hyperfine.
# Not part of the test suite. Usage: bench/standins.sh [build-dir]   (default: build)
# Lists and extracts FILE_ID.DIZ from a ZIP of 20,000 members and from a 200 MB ZIP through
# `command` + pkunzip, beside `unzip -v` and `unzip -o` doing the same, and times `command`
# running a trivial program against starting that program directly. Prints the ratios.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
libexec="$build/libexec/vorlix"
for tool in hyperfine python3 unzip; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh --bench)" >&2; exit 1; }
done
[ -x "$libexec/command" ] || { echo "build $libexec/command first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import os, zipfile
with zipfile.ZipFile("MANY.ZIP", "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(20000):
        z.writestr("DIR%02d/FILE%05d.TXT" % (i % 50, i), "member %d\r\n" % i * 20)
    z.writestr("FILE_ID.DIZ", "Many members\r\n")
chunk = os.urandom(1 << 20)
with zipfile.ZipFile("BIG.ZIP", "w", zipfile.ZIP_STORED) as z:
    for i in range(4):
        with z.open("PART%d.BIN" % i, "w") as f:
            for _ in range(50):
                f.write(chunk)
    z.writestr("FILE_ID.DIZ", "A big one\r\n")
PY
export DOS_DRIVES="C=$work"
mkdir -p out
cmd="$libexec/command"
results="$work/results.md"
json() { echo "$work/$1.json"; }

run() {  # name, ours, theirs
  hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-json "$(json "$1")" \
    -n ours "$2" -n reference "$3" >/dev/null
  python3 - "$(json "$1")" "$1" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("%-22s ours %8.2f ms   reference %8.2f ms   ratio %.2f" %
      (sys.argv[2], r["ours"] * 1000, r["reference"] * 1000, r["ours"] / r["reference"]))
PY
}

# hyperfine -N runs without a shell, so the redirection is our command processor's own.
run "list 20,000 members" "$cmd '/C PKUNZIP -VD -) C:\\MANY.ZIP > \$VXVIEW.TMP'" "unzip -v $work/MANY.ZIP"
run "list 200 MB" "$cmd '/C PKUNZIP -VD -) C:\\BIG.ZIP > \$VXVIEW.TMP'" "unzip -v $work/BIG.ZIP"
run "DIZ of 20,000 members" "$cmd '/C PKUNZIP -o) C:\\MANY.ZIP FILE_ID.DIZ >nul'" \
  "unzip -o -qq $work/MANY.ZIP FILE_ID.DIZ -d $work/out"
run "DIZ of 200 MB" "$cmd '/C PKUNZIP -o) C:\\BIG.ZIP FILE_ID.DIZ >nul'" \
  "unzip -o -qq $work/BIG.ZIP FILE_ID.DIZ -d $work/out"
# A trivial program, found by the command processor on PATH, against starting it directly.
run "command + true" "$cmd '/C true'" "$(command -v true)"
