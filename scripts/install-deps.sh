#!/usr/bin/env bash
# Installs with apt-get what building and testing lbcv needs and a new machine may lack;
# with --cross, also what the cross builds need (scripts/cross-check.sh): the compilers,
# qemu-user to run their programs, and the locale sources to make a big-endian C.UTF-8.
#
# usage: scripts/install-deps.sh [--cross]
set -euo pipefail

# dpkg-dev (dpkg-shlibdeps), fakeroot, gzip and binutils make and check the Debian package.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
          tmux groff-base time util-linux python3 dpkg-dev fakeroot gzip binutils
          hercules zlib1g-dev libbz2-dev)
case ${1-} in
  "") ;;
  --cross) packages+=(g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user locales) ;;
  *) echo "install-deps.sh: unknown argument '$1' (--cross or nothing)" >&2; exit 2 ;;
esac
# lintian checks the Debian package, bash-completion loads the completions in their test,
# dos2unix gives the README's conversion to CR LF its test, clang-format-14 checks the
# layout of the sources.
packages+=(lintian bash-completion dos2unix clang-format-14)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" </dev/null
