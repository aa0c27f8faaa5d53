#!/bin/sh
# Installs the Debian packages the build, the tests and `make run` need.
# As root it runs apt-get; otherwise it prints the one command to run and stops.
set -e
PKGS="cmake ninja-build g++ make qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth desktop-file-utils appstream shared-mime-info dbus-daemon"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages:$missing"
  echo "Run:  sudo apt-get install -y$missing"
  exit 1
fi
