#!/usr/bin/env bash
# The Debian package: cpack -G DEB makes lbcv_VERSION-REVISION_ARCH.deb; its
# files, modes and control fields are checked, its changelog and copyright
# file, the hardening of its programs, and lintian's verdict; it is installed
# with dpkg into a private root and database, and the installed programs
# convert the fixture and check the record file. The system is left alone; of
# the build tree only its install manifest is written, as by every install.
set -euo pipefail
: "${LBCV_BUILD:?build tree}" "${LBCV_SOURCE:?source tree}"

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog gzip readelf ldd lintian; do
  if ! command -v "$tool" > /dev/null; then
    echo "FAIL: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
stop() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$LBCV_BUILD/CMakeCache.txt")
hardened=$(sed -n 's/^LBCV_HARDENED:INTERNAL=//p' "$LBCV_BUILD/CMakeCache.txt")
[[ -n $hardened ]] || stop "no LBCV_HARDENED in $LBCV_BUILD/CMakeCache.txt"
[[ -n $version ]] || stop "no project version in $LBCV_BUILD/CMakeCache.txt"
arch=$(dpkg --print-architecture)
config=$LBCV_BUILD/CPackConfig.cmake
[[ -f $config ]] || stop "no $config: the build does not configure CPack"
revision=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$config")
[[ $revision =~ ^[0-9]+$ ]] || stop "no Debian revision (CPACK_DEBIAN_PACKAGE_RELEASE) in $config"
package_version=$version-$revision
if ! cpack -G DEB --config "$config" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  stop "cpack -G DEB failed"
fi
deb=$work/out/lbcv_${package_version}_${arch}.deb
[[ -f $deb ]] || stop "no lbcv_${package_version}_${arch}.deb; cpack made: $(ls "$work/out")"

# The contents: exactly these files, every entry root's, folders 0755.
dpkg-deb -c "$deb" > "$work/contents"
expected="-rwxr-xr-x ./usr/bin/lbcv
-rwxr-xr-x ./usr/bin/lbcv-records
-rw-r--r-- ./usr/share/bash-completion/completions/lbcv
-rw-r--r-- ./usr/share/bash-completion/completions/lbcv-records
-rw-r--r-- ./usr/share/doc/lbcv/README.md
-rw-r--r-- ./usr/share/doc/lbcv/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/lbcv/copyright
-rw-r--r-- ./usr/share/lintian/overrides/lbcv
-rw-r--r-- ./usr/share/man/man1/lbcv-records.1.gz
-rw-r--r-- ./usr/share/man/man1/lbcv.1.gz"
files=$(awk '$1 !~ /^d/ { print $1, $6 }' "$work/contents" | LC_ALL=C sort -k2)
[[ $files == "$expected" ]] ||
  fail "package files:"$'\n'"  expected:"$'\n'"$expected"$'\n'"  actual:"$'\n'"$files"
odd=$(awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' "$work/contents")
[[ -z $odd ]] || fail "entries not root's or folders not 0755:"$'\n'"$odd"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == lbcv ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$package_version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<\>]+\ \<[^@\<\>]+@[^@\<\>]+\>$ ]] ||
  fail "Maintainer is not 'Name <address>': $(field Maintainer)"
description=$(field Description)
[[ $description == ?*$'\n'\ ?* ]] || fail "Description lacks a summary or a long description: $description"
long_lines=$(awk 'length > 79' <<< "$description")
[[ -z $long_lines ]] || fail "Description lines wider than 79 columns:"$'\n'"$long_lines"

# lintian, Debian's own checker, with its pedantic tags: no error, no warning,
# no pedantic note (E:, W:, P:). Its overrides (in the package) are listed too,
# so that none is added unseen.
lintian_status=0
lintian --pedantic --show-overrides "$deb" > "$work/lintian.log" 2> "$work/lintian.err" ||
  lintian_status=$?
tags=$(grep -E '^[EWP]: ' "$work/lintian.log" || true)
[[ $lintian_status -eq 0 && -z $tags ]] ||
  fail "lintian (status $lintian_status):"$'\n'"$(cat "$work/lintian.log" "$work/lintian.err")"
overridden=$(grep '^O: ' "$work/lintian.log" || true)
[[ $overridden == "O: lbcv: initial-upload-closes-no-bugs [usr/share/doc/lbcv/changelog.Debian.gz:1]" ]] ||
  fail "lintian overrides other than the first upload's closed bugs:"$'\n'"$overridden"

# Installed with dpkg into a private root and database, which know none of
# the system's packages: Depends is checked against the programs below instead.
root=$work/root
admin=$work/dpkg
mkdir -p "$root" "$admin/info" "$admin/updates"
: > "$admin/status"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)
# private_dpkg NAME ARG...: dpkg on the private tree, its output in dpkg-NAME.log.
private_dpkg() {
  local log=$work/dpkg-$1.log
  shift
  "${as_root[@]}" dpkg --admindir="$admin" --instdir="$root" --log="$work/dpkg.log" "$@" \
    > "$log" 2>&1
}
private_dpkg install --force-depends -i "$deb" || stop "dpkg -i failed: $(cat "$work/dpkg-install.log")"
status=$(dpkg-query --admindir="$admin" -W -f='${Status}' lbcv)
[[ $status == "install ok installed" ]] || fail "dpkg status after the install: $status"
lbcv=$root/usr/bin/lbcv
records=$root/usr/bin/lbcv-records

# Every library that a program loads comes from a package that Depends names.
# The loader and dpkg may spell a path with or without /usr (merged /usr).
owner_of() {
  local path=$1 dir owner
  dir=$(readlink -f "$(dirname "$path")")
  for candidate in "$path" "$dir/${path##*/}" "${dir#/usr}/${path##*/}"; do
    if owner=$(dpkg -S "$candidate" 2> /dev/null); then
      echo "${owner%%:*}"
      return 0
    fi
  done
  return 1
}
depends=$(field Depends | tr ',|' '\n\n' | awk '{ print $1 }')
for program in "$lbcv" "$records"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  [[ -n $needed ]] || fail "${program##*/} loads no shared library: not the program expected"
  for library in $needed; do
    path=$(ldd "$program" | awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }')
    if ! package=$(owner_of "$path"); then
      fail "${program##*/}: no package owns $library ($path)"
    elif ! grep -qxF "$package" <<< "$depends"; then
      fail "${program##*/} loads $library of $package, which Depends lacks: $(field Depends)"
    fi
  done
  [[ $(readelf -S "$program" | grep -c '\.debug_info') -eq 0 ]] || fail "${program##*/} is not stripped"
  # Hardened as Debian builds, unless the build goes without (the sanitizers'):
  # position-independent, the relocations bound at start-up and then read-only,
  # the stack protector linked in, and lbcv built by g++ calling the C library's
  # checked variants (lbcv-records has no call whose size g++ knows; clang 14
  # puts none in either program).
  # (grep reads all of readelf's output: with pipefail, an early exit would fail it.)
  if [[ $hardened != OFF ]]; then
    elf_type=$(readelf -h "$program" | awk '$1 == "Type:" { print $2 }')
    [[ $elf_type == DYN ]] || fail "${program##*/} is not position-independent: type $elf_type"
    [[ $(readelf -d "$program" | grep -cE '\(FLAGS\).*BIND_NOW') -eq 1 ]] ||
      fail "${program##*/} is not linked with -z now"
    [[ $(readelf -lW "$program" | grep -c GNU_RELRO) -eq 1 ]] ||
      fail "${program##*/} is not linked with -z relro"
    [[ $(readelf --dyn-syms -W "$program" | grep -c ' __stack_chk_fail') -ge 1 ]] ||
      fail "${program##*/} has no stack protector"
    if [[ $program == "$lbcv" && $hardened == GNU ]]; then
      [[ $(readelf --dyn-syms -W "$program" | grep -cE ' __[a-z]+_chk@') -ge 1 ]] ||
        fail "lbcv calls none of the checked variants of -D_FORTIFY_SOURCE"
    fi
  fi
  # No section that names the compilers.
  sections=$(readelf -SW "$program" | grep -oE ' \.(comment|note) ' || true)
  [[ -z $sections ]] || fail "${program##*/} has the sections" $sections
done

# The installed files and programs.
for page in lbcv lbcv-records; do
  gzip -9n -c "$LBCV_SOURCE/doc/$page.1" | cmp -s - "$root/usr/share/man/man1/$page.1.gz" ||
    fail "$page.1.gz is not doc/$page.1 compressed with gzip -9n"
done
cmp -s "$LBCV_SOURCE/README.md" "$root/usr/share/doc/lbcv/README.md" ||
  fail "the installed README.md differs from the source's"
for program in lbcv lbcv-records; do
  cmp -s "$LBCV_SOURCE/doc/completion/$program.bash" "$root/usr/share/bash-completion/completions/$program" ||
    fail "the installed completion of $program differs from doc/completion/$program.bash"
done

# The changelog: gzip -9n of the build's, and its newest entry is this version.
doc=$root/usr/share/doc/lbcv
gzip -9n -c "$LBCV_BUILD/debian/changelog" | cmp -s - "$doc/changelog.Debian.gz" ||
  fail "changelog.Debian.gz is not the build's debian/changelog compressed with gzip -9n"
gzip -dc "$doc/changelog.Debian.gz" > "$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ $changelog_version == "$package_version" ]] ||
  fail "the changelog's newest entry is $changelog_version, the package $package_version"
changelog_maintainer=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
[[ $changelog_maintainer == "$(field Maintainer)" ]] ||
  fail "the changelog's entry is signed by $changelog_maintainer, not the Maintainer $(field Maintainer)"
# The copyright file is in the machine-readable format; lintian checks its fields.
[[ $(head -n 1 "$doc/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "copyright does not begin with the Format line of the machine-readable format"
[[ $("$lbcv" --version) == "lbcv $version" ]] || fail "installed lbcv --version: $("$lbcv" --version)"
usage=$("$lbcv" --help) || fail "installed lbcv --help failed"
[[ ${usage%%$'\n'*} == "Usage: lbcv [ARGUMENT]..." ]] || fail "installed lbcv --help: $usage"

cd "$work"
cp "$LBCV_SOURCE/tests/data/small.prn" .
run_status=0
printf '%s\n' small.prn small.dat S 30 '' | "$lbcv" > screen.txt || run_status=$?
[[ $run_status -eq 0 ]] || fail "installed lbcv: status $run_status"
cmp -s small.dat "$LBCV_SOURCE/tests/data/small-30.dat" || fail "installed lbcv: the record file differs"
grep -qF "Fixed Record Size:         288" screen.txt || fail "installed lbcv: no tape block advice"
check_status=0
summary=$("$records" check small.dat) || check_status=$?
[[ $check_status -eq 0 && $summary == "small.dat: 3 records of 288 bytes, MaxLineLength 30"$'\n'* ]] ||
  fail "installed lbcv-records check: status $check_status, '$summary'"

# Removed again, it leaves no file behind.
private_dpkg remove --remove lbcv || fail "dpkg --remove failed: $(cat "$work/dpkg-remove.log")"
left=$(find "$root" ! -type d)
[[ -z $left ]] || fail "files left after dpkg --remove:"$'\n'"$left"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "debian package: $(basename "$deb"), $(field Depends)"
