#!/usr/bin/env bash
# Checks a built tolvik.exe, or its setup program, without running it, so that the shipped 32-bit
# build is checked on machines that cannot run it: the machine type, a GUI program, only DLLs that
# Windows itself has among its static imports (no MinGW runtime DLL to ship beside it; for tolvik.exe
# only those it needs from its start), and the resources: for tolvik.exe those that tolvik.rc
# declares (the manifest, the icon at the sizes the shell shows, the version); for the setup program
# a manifest that asks for no administrator rights, the program's own icon and the version.
# Usage: scripts/check-windows-exe.sh TOLVIK_EXE i686|x86_64
#        scripts/check-windows-exe.sh --installer SETUP_EXE TOLVIK_EXE i686|x86_64
set -euo pipefail
installer=0
if [[ ${1:-} == --installer ]]; then
  installer=1 program=$3
  set -- "$2" "$4"
fi
exe=$1 arch=$2
case "$arch" in
  i686) objdump=i686-w64-mingw32-objdump format=pei-i386 ;;
  x86_64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 ;;
  *) echo "usage: $0 [--installer SETUP_EXE] TOLVIK_EXE i686|x86_64" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
failures=0
check() { # check OK MESSAGE
  if [[ $1 == 1 ]]; then echo "ok   $2"; else echo "FAIL $2"; failures=$((failures + 1)); fi
}
[[ -f "$exe" ]] || { echo "FAIL $exe is not there: build it first" >&2; exit 1; }
echo "Checking $exe ($arch) without running it"

# objdump's own words are matched below: in the C locale, not the Russian one the Wine session sets.
headers=$(LC_ALL=C "$objdump" -p "$exe")
[[ "$headers" == *"file format $format"* ]] && ok=1 || ok=0
check $ok "$arch machine code ($format)"
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" && ok=1 || ok=0
check $ok "a GUI program, no console"

# The system's own DLLs that the setup program may import; anything else would have to be shipped.
# tolvik.exe imports fewer: the system loads them all before the program's first line, so the DLLs
# it needs only later (comdlg32, oleaut32, WinINet) are loaded at their first use (late_loaded.h).
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll "
system_dlls+=" shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winhttp.dll wininet.dll winmm.dll ws2_32.dll "
kind="a DLL of Windows itself"
if [[ $installer == 0 ]]; then
  system_dlls=" comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll "
  kind+=" that the program needs from its start"
fi
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[[ -n "$imports" ]] && ok=1 || ok=0
check $ok "the import table is read: $(tr '\n' ' ' <<<"$imports")"
for dll in $imports; do
  [[ "$system_dlls" == *" $dll "* ]] && ok=1 || ok=0
  check $ok "imports $dll, $kind"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest"
if [[ $installer == 1 ]]; then
  grep -q 'requestedExecutionLevel level="asInvoker"' "$work/manifest" && ok=1 || ok=0
  check $ok "the manifest asks for no administrator rights (asInvoker)"
else
  cmp -s "$work/manifest" "$source_dir/src/platform/win32/tolvik.manifest" && ok=1 || ok=0
  check $ok "manifest resource 1 is tolvik.manifest"
fi

# The shell shows a file's first icon group.
first_group=$(wrestool -l "$exe" | grep -m1 'type=group_icon' || true)
group=$(sed -n 's/.*--name=\([0-9]*\) .*/\1/p' <<<"$first_group")
wrestool -x --type=14 --name="${group:-1}" "$exe" >"$work/shown.ico" 2>/dev/null || true
sizes=$(icotool -l "$work/shown.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n -u | tr '\n' ' ')
ok=1
for size in 16 32 48 256; do [[ " $sizes" == *" $size "* ]] || ok=0; done
check $ok "the icon the shell shows has the sizes 16, 32, 48 and 256: $sizes"
if [[ $installer == 1 ]]; then
  # The same pictures as the program's icon, not NSIS's own.
  wrestool -x --type=14 --name=1 "$program" >"$work/program.ico" 2>/dev/null || true
  mkdir "$work/shown" "$work/program"
  icotool -x -o "$work/shown" "$work/shown.ico" 2>/dev/null || true
  icotool -x -o "$work/program" "$work/program.ico" 2>/dev/null || true
  pictures() { (cd "$1" && for png in *.png; do echo "${png#*_} $(md5sum <"$png")"; done); }
  [[ -n "$(pictures "$work/program")" && "$(pictures "$work/shown")" == "$(pictures "$work/program")" ]] && ok=1 || ok=0
  check $ok "it is the program's own icon, picture for picture"
  expected_version="1.0.0.0 $(basename "$exe") Tolvik 1.0"
else
  [[ "$first_group" == *"--name=1 "* ]] && ok=1 || ok=0
  check $ok "the first icon group, which the shell shows, is the program's own: $first_group"
  expected_version="1.0.0.0 tolvik.exe Tolvik 1.0"
fi

wrestool -x --raw --type=16 --name=1 "$exe" >"$work/version"
version=$(python3 - "$work/version" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
file_ms, file_ls = struct.unpack_from("<II", data, at + 8) if at >= 0 else (0, 0)
text = data.decode("utf-16-le", "replace")
def value(key):
    at = text.find(key + "\0")
    return text[at + len(key):].lstrip("\0").split("\0", 1)[0] if at >= 0 else ""
print(f"{file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}",
      value("OriginalFilename"), value("ProductName"), value("FileVersion"))
PY
)
[[ "$version" == "$expected_version" ]] && ok=1 || ok=0
check $ok "version resource: file version, original name, product, version text: $version"

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
