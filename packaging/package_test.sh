#!/bin/sh
# The Debian package of this build tree: built with cpack, checked for exactly the dependencies
# its programs use, unpacked with dpkg -x into a scratch root, and a whole upload test run from
# there with nothing from the build tree. The package is left as $out for the lintian check.
#   package_test.sh BUILD_DIR OUT_DEB
set -eu
build=$1
out=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/pkg/vorlix_*.deb)
root=$scratch/root
dpkg -x "$deb" "$root"

# Depends names exactly arj (run by the ARJ stand-in) and the packages of the shared libraries
# that the installed programs load. ldconfig lies in /sbin, which a user's PATH may lack.
ldconfig=$(command -v ldconfig || echo /sbin/ldconfig)
wanted=$(
    echo arj
    find "$root" -type f -perm -u+x | while read -r file; do
        readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
    done | sort -u | while read -r soname; do
        case $soname in ld-linux*) continue ;; esac
        library=$("$ldconfig" -p | awk -v s="$soname" '$1 == s { print $NF; exit }')
        # With merged /usr a library may be known to dpkg under /usr only.
        { dpkg -S "$library" 2>/dev/null || dpkg -S "/usr$library"; } | sed 's/:.*//'
    done
)
wanted=$(printf '%s\n' $wanted | sort -u | tr '\n' ' ')
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g' | sort -u | tr '\n' ' ')
[ "$depends" = "$wanted" ] || fail "Depends is '$depends', the programs use '$wanted'"

for file in usr/bin/vorlix usr/bin/dirstrip usr/bin/arckind usr/bin/vorlix-pcbtest \
    usr/libexec/vorlix/command usr/libexec/vorlix/pkzip usr/libexec/vorlix/pkunzip \
    usr/libexec/vorlix/arj usr/libexec/vorlix/lha usr/share/doc/vorlix/examples/VORLIX.CNF \
    usr/share/doc/vorlix/copyright usr/share/doc/vorlix/SYSOP.md; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
# The ZIP and ARJ stand-ins are the command processor's own program, under their names.
for link in pkzip pkunzip arj; do
    [ "$(readlink "$root/usr/libexec/vorlix/$link")" = command ] ||
        fail "usr/libexec/vorlix/$link is not a link to command"
done
! grep -rl "$build" "$root" || fail "files of the package name the build tree"
for page in "$root"/usr/share/man/man*/*.gz; do
    MANPAGER=cat MANWIDTH=80 man -l "$page" >"$scratch/page" 2>"$scratch/man.err" ||
        fail "man -l $page: $(cat "$scratch/man.err")"
    [ -s "$scratch/page" ] && [ ! -s "$scratch/man.err" ] || fail "man -l $page: $(cat "$scratch/man.err")"
done

# A sample board, set up as the sysop's guide sets it up, tested from the scratch root alone.
board=$scratch/board
mkdir -p "$board/PCB" "$board/BBS" "$board/FILES" "$board/UPLOAD" "$board/NODE1" "$scratch/pack"
for n in $(seq 1 90); do
    case $n in
        2) echo 'THE SYSOP' ;;
        30) echo 'C:\PCB\CALLER' ;;
        90) echo '0' ;;
        *) echo "line $n" ;;
    esac
done | sed 's/$/\r/' >"$board/PCB/PCBOARD.DAT"
cp "$root/usr/share/doc/vorlix/examples/VORLIX.CNF" "$board/VORLIX.CNF"
printf 'MYBOARD.NFO\r\n' >"$board/BBS/NFO.LST"
printf 'OTHERBBS.AD\r\n' >"$board/BBS/ADS.LST"
printf 'Sample Game 1.0 - a tiny game\r\n' >"$scratch/pack/FILE_ID.DIZ"
printf 'Call Other BBS!\r\n' >"$scratch/pack/OTHERBBS.AD"
(cd "$scratch/pack" && zip -q "$board/UPLOAD/GAME.ZIP" FILE_ID.DIZ OTHERBBS.AD)
printf '%-12s%9s  %s  %s\r\n' GAME.ZIP 321 "$(date +%m-%d-%y)" 'A game' >"$board/PCB/UPDESC"

run() {
    (cd "$board/NODE1" && env -i PATH=/usr/bin:/bin LC_ALL=C DOS_DRIVES="C=$board" \
        PCBDAT='C:\PCB\PCBOARD.DAT' PCBNODE=1 "$@") </dev/null
}
run "$root/usr/bin/vorlix" --check 'C:\VORLIX.CNF' >"$scratch/check" ||
    { cat "$scratch/check"; fail "vorlix --check"; }
run "$root/usr/bin/vorlix-pcbtest" -c 'C:\VORLIX.CNF' 'C:\UPLOAD\GAME.ZIP' UPLOAD \
    'C:\PCB\UPDESC' GAME.ZIP >"$scratch/run" 2>&1 || { cat "$scratch/run"; fail "the upload test"; }
grep -q 'Sample Game 1.0 - a tiny game' "$board/PCB/UPDESC" || fail "no description in the entry"
grep -q 'Files: 2' "$board/PCB/UPDESC" || fail "no statistics in the entry"
[ -f "$board/NODE1/pcbpass.txt" ] || fail "no pcbpass.txt"
[ ! -e "$board/NODE1/PCBFAIL.TXT" ] || fail "a PCBFAIL.TXT"
grep -q 'Removed: OTHERBBS.AD' "$board/PCB/CALLER1" || fail "the advert was not removed"
unzip -l "$board/UPLOAD/GAME.ZIP" | grep -q OTHERBBS.AD && fail "the advert is still in the ZIP"
cp "$deb" "$out"
