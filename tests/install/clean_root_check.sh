#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root and plays it there:
# what a player's clean machine would do. Needs root, debootstrap and the
# Debian archive; not part of ctest for that reason.
#   bash tests/install/clean_root_check.sh [build/keycube_VERSION_ARCH.deb] [ROOT]
# ROOT (default: a new temporary folder) is removed afterwards unless KEEP_ROOT=1.
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=${1:-$(ls -1 build/keycube_*.deb 2>/dev/null | tail -1)}
[ -f "$deb" ] || { echo "no package: run scripts/package.sh first" >&2; exit 2; }
root=${2:-$(mktemp -d /tmp/keycube-clean-root.XXXXXX)}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

cleanup() {
  for m in dev/pts dev proc sys; do umount "$root/$m" 2>/dev/null || true; done
  [ "${KEEP_ROOT:-0}" = 1 ] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get install -y debootstrap
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root apt-get update -qq
start=$(date +%s%N)
in_root apt-get install -y -qq "/tmp/$name" >/dev/null
echo "installed in $(( ($(date +%s%N) - start) / 1000000 )) ms (with its dependencies, from the archive)"
echo "installed size: $(in_root dpkg-query -W -f='${Installed-Size} KiB' keycube)"

# From a folder of its own, with no source or build tree in the root.
in_root sh -c 'mkdir -p /root/elsewhere && cd /root/elsewhere && keycube --headless --run 1'
echo "keycube --headless --run 1: exit 0"
in_root sh -c 'cd / && keycube --headless --scene 1 --run 2'
echo "keycube --headless --scene 1 --run 2: exit 0"
in_root keycube --help | head -1
in_root sh -c 'test -s /usr/share/applications/keycube.desktop && test -s /usr/share/icons/hicolor/256x256/apps/keycube.png && test -d /usr/share/keycube/scenes && test -d /usr/share/keycube/assets/faces'

in_root apt-get purge -y -qq keycube >/dev/null
if in_root sh -c 'ls -d /usr/bin/keycube /usr/share/keycube /usr/share/applications/keycube.desktop /usr/share/man/man6/keycube.6.gz 2>/dev/null' | grep -q .; then
  echo "files left after removal" >&2
  exit 1
fi
echo "removed cleanly"
