#!/usr/bin/env bash
# Proves the README's commands on a fresh minimal Debian 12: a root made with
# mmdebstrap, this repository cloned into it, and `make play` then the native
# half of `make test` run there in a chroot, each with its download, installed
# size and wall time.
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/prove-fresh-root.sh [--keep] [--dir DIR] [--play-only]

Makes a fresh minimal Debian 12 root (mmdebstrap --variant=apt bookworm),
clones this repository's committed HEAD into it, and runs there in a chroot,
as root and with no display:
  1. apt-get install make   (a minimal root has no make)
  2. make play              (no window can open: the headless game plays)
  3. make native-test       (the native half of make test: every package of
                             make test installed, the build, ctest)
The browser half of make test needs npm's registry, which a chroot may not
reach as the host does: run it on the host (make web-test). For each step it
prints the wall time, what apt downloaded, what the new packages take
installed, and the growth of build/.

Needs root, mmdebstrap and chroot, and some 8 GB free. JOBS (default: every
core) is passed to make.

Options:
  --dir DIR    make the root in DIR, which must not exist (default: a new
               folder under /var/tmp)
  --keep       keep the root afterwards (it is removed otherwise)
  --play-only  stop after make play
  -h, --help   this help

Exit status: 0 when every step passed, 1 when one failed, 2 for bad usage or
when root, mmdebstrap or chroot is missing.
EOF
}

fail_usage() { printf '%s\n' "prove-fresh-root.sh: $1" "Try '$0 --help' for more." >&2; exit 2; }

keep=0
play_only=0
root=
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --keep) keep=1 ;;
    --play-only) play_only=1 ;;
    --dir) [ $# -ge 2 ] || fail_usage "--dir wants a folder"; root=$2; shift ;;
    -*) fail_usage "unknown option $1" ;;
    *) fail_usage "unexpected argument $1" ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "prove-fresh-root.sh: needs root (for mmdebstrap and chroot)" >&2; exit 2; }
for tool in mmdebstrap chroot git; do
  command -v "$tool" >/dev/null || { echo "prove-fresh-root.sh: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
repo=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/kuis-fresh-root.XXXXXX)
  rmdir "$root"
fi
[ ! -e "$root" ] || fail_usage "$root exists already"
jobs=${JOBS:-$(nproc)}

mounted() { grep -q " $root/" /proc/mounts; }
cleanup() {
  for m in dev proc; do
    if grep -q " $root/$m " /proc/mounts; then umount -R "$root/$m" || umount -lR "$root/$m" || true; fi
  done
  if [ "$keep" = 1 ]; then
    echo "The root is kept in $root."
  elif mounted; then
    echo "prove-fresh-root.sh: something is still mounted under $root: it is left in place" >&2
  elif [ -d "$root" ]; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

mb() { awk -v kib="$1" 'BEGIN { printf "%.0f MB", kib * 1024 / 1e6 }'; }
installed_kib() { chroot "$root" dpkg-query -W -f='${Installed-Size}\n' | awk '{ s += $1 } END { print s }'; }
downloaded_kib() {
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }'
}
build_kib() { if [ -d "$root/root/kuis/build" ]; then du -sk "$root/root/kuis/build" | cut -f1; else echo 0; fi; }

echo "== a fresh root in $root (mmdebstrap --variant=apt bookworm)"
start=$SECONDS
mmdebstrap --quiet --variant=apt bookworm "$root"
echo "made in $((SECONDS - start)) s, $(mb "$(du -sk "$root" | cut -f1)")"
git clone --quiet "$repo" "$root/root/kuis"
mount --bind /proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

report=()
# Runs a command in the root, from the clone, with a clean environment and no
# display, and notes its figures.
step() {
  local name=$1 command=$2 before_installed before_build status
  chroot "$root" apt-get clean
  before_installed=$(installed_kib)
  before_build=$(build_kib)
  echo
  echo "== $name"
  start=$SECONDS
  status=0
  chroot "$root" env -i HOME=/root TERM=dumb LANG=C.UTF-8 JOBS="$jobs" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/kuis && $command" || status=$?
  report+=("$(printf '%-18s %-6s %6d s   download %8s   installed %8s   build/ +%s' "$name" \
    "$([ "$status" -eq 0 ] && echo ok || echo FAILED)" $((SECONDS - start)) \
    "$(mb "$(downloaded_kib)")" "$(mb $(($(installed_kib) - before_installed)))" \
    "$(mb $(($(build_kib) - before_build)))")")
  return "$status"
}

status=0
step "apt-get install make" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make" || status=1
if [ "$status" -eq 0 ]; then
  step "make play" "make play JOBS=$jobs" || status=1
fi
if [ "$status" -eq 0 ] && [ "$play_only" = 0 ]; then
  step "make native-test" "make native-test JOBS=$jobs" || status=1
fi

echo
echo "== figures (MB = 10^6 bytes; installed: the Installed-Size of the packages added)"
printf '%s\n' "${report[@]}"
exit "$status"
