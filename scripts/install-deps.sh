#!/bin/sh
# Installs the Debian packages the build and the tests need, if any are
# missing. As root it installs them; otherwise it prints the command and
# fails, since nothing can be built without them.
set -eu

packages="make cmake g++ octave octave-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev"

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
