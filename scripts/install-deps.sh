#!/bin/sh
# Installs the Debian packages a make target needs, if any are missing:
#   install-deps.sh build|demo|test|bench|fuzz|format|package|cross
# Each target asks only for what it uses. As root the script installs
# them; otherwise it prints the command and fails, since the target cannot
# run without them. Where there is no dpkg (not Debian), it checks nothing.
set -eu

build="make cmake g++ octave octave-dev"
case "${1:-build}" in
  build | demo) packages="$build" ;;
  test) packages="$build libgtest-dev python3-opencv clang clang-format nodejs" ;;
  bench) packages="$build libbenchmark-dev" ;;
  fuzz) packages="make cmake clang libclang-rt-14-dev" ;;
  format) packages="clang-format" ;;
  package) packages="tar gzip" ;;
  cross) packages="make cmake g++ g++-multilib googletest g++-mingw-w64-x86-64-posix wine64 clang lld libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross qemu-user" ;;
  *) echo "install-deps.sh: unknown target '$1'" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "No dpkg here: not checking for packages ($packages)." >&2
  exit 0
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

command="apt-get install -y$missing"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && $command" >&2
  exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
