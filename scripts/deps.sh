#!/bin/sh
# Checks that the Debian packages the named make targets need are installed.
# Usage: scripts/deps.sh [--list | --install] TARGET...
#   TARGET: build, test, bench, fuzz or deb (build when none is named)
# Without an option it names what is missing and fails, installing nothing:
# most make targets only check. --install (make run, make test, make deps)
# installs the missing ones with apt-get when run as root, and otherwise
# prints the exact command and fails. --list only prints the packages.
set -u
mode=check
case "${1:-}" in
--list) mode=list; shift ;;
--install) mode=install; shift ;;
esac
[ $# -gt 0 ] || set -- build

base="cmake g++ make pkg-config libncurses-dev gettext"
need=""
test_locale=no
for target in "$@"; do
  case "$target" in
    build) more="" ;;
    test)  more="build-essential libgtest-dev tmux clang libclang-rt-dev man-db dpkg-dev debhelper lintian python3 screen xvfb xterm kitty xdotool locales acl strace"
           test_locale=yes ;;
    fuzz)  more="clang libclang-rt-dev" ;;
    bench) more="dialog whiptail strace python3 xvfb kitty xdotool" ;;
    deb)   more="build-essential dpkg-dev debhelper" ;;
    *) echo "deps.sh: unknown target '$target'" >&2; exit 2 ;;
  esac
  for p in $base $more; do
    case " $need " in *" $p "*) ;; *) need="${need:+$need }$p" ;; esac
  done
done

if [ "$mode" = list ]; then
  echo "$need"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  # Not a Debian system: trust the tools that are there, and say which ones.
  echo "deps.sh: no dpkg here; needs the equivalents of: $need" >&2
  exit 0
fi

# The end-to-end tests run a Latin-1 terminal in en_US.ISO-8859-1, and the
# programs in English and Dutch under en_US.UTF-8 and nl_NL.UTF-8.
test_locale() {  # name as locale -a lists it, source locale, charset, name to make
  locale -a 2>/dev/null | grep -qix "$1" && return 0
  if [ "$mode" = install ] && [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null 2>&1; then
    localedef -i "$2" -f "$3" "$4" >/dev/null 2>&1 || echo "deps.sh: could not make the locale $4" >&2
  else
    echo "deps.sh: the tests want: sudo localedef -i $2 -f $3 $4" >&2
  fi
}
latin1_locale() {
  [ "$test_locale" = yes ] || return 0
  test_locale en_US.iso88591 en_US ISO-8859-1 en_US.ISO-8859-1
  test_locale en_US.utf8 en_US UTF-8 en_US.UTF-8
  test_locale nl_NL.utf8 nl_NL UTF-8 nl_NL.UTF-8
  return 0
}

missing=""
for p in $need; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && { latin1_locale; exit 0; }

if [ "$mode" = install ] && [ "$(id -u)" -eq 0 ]; then
  echo "deps.sh: installing$missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  # Another install running at the same time (a second make, a test) holds
  # dpkg's lock for a while: wait for it rather than fail.
  wait_lock="-o DPkg::Lock::Timeout=300"
  apt-get update -qq $wait_lock >/dev/null && apt-get install -y -qq $wait_lock $missing >/dev/null || {
    echo "deps.sh: apt-get could not install$missing" >&2
    exit 1
  }
  latin1_locale
  exit 0
fi

echo "Missing packages:$missing" >&2
echo "Install them with \"make deps\" or:" >&2
echo "  sudo apt-get install -y$missing" >&2
exit 1
