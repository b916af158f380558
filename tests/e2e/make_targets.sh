#!/bin/sh
# The make targets a user meets first, on a build folder of their own, with
# GoogleTest made unfindable as on a machine without libgtest-dev:
# `make run` builds no test and starts the calculator on the sample ladder;
# `make install DESTDIR=...` puts the programs, the sample, the manual
# pages, the shell completion and the copyright, changelog and news in
# place, each page readable with man -l; `make uninstall` removes all of it;
# `make deb` builds the package from debian/ with dpkg-buildpackage, with
# the same files, which lintian passes without an error, a warning or a
# hardening tag, and prints its path; `make clean` keeps the ladder the run
# edited. Only make run, make test and make deps install packages.
# Usage: make_targets.sh SOURCE_DIR
set -u
source=$1
. "$(dirname "$0")/lib.sh"
for tool in make cmake man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $E2E_NAME needs $tool, which is not installed"; exit 77; }
done

scratch="$E2E_DIR/build"
dest="$E2E_DIR/dest"
# Every build folder the targets know is one of this test's own: make clean
# must not reach the checkout's.
mk() {
  make --no-print-directory -C "$source" BUILD="$scratch" ASAN_BUILD="$E2E_DIR/asan" FUZZ_BUILD="$E2E_DIR/fuzz" JOBS=4 \
    CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@" \
    >>"$E2E_DIR/make.log" 2>&1 || fail "make $* failed: $(tail -n 20 "$E2E_DIR/make.log")"
}

case " $("$source/scripts/deps.sh" --list build) " in
*" libgtest-dev "*) fail "the build packages include libgtest-dev" ;;
esac

# With every package missing (a dpkg-query that knows none) and apt-get
# recording its calls: the targets that only check say what is missing,
# name the command and stop, calling no apt-get; make deps installs.
stubs="$E2E_DIR/stubs"
mkdir -p "$stubs"
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-calls"\n' "$E2E_DIR" >"$stubs/apt-get"
chmod +x "$stubs/dpkg-query" "$stubs/apt-get"
for target in programs install deb test-plain; do
  rm -f "$E2E_DIR/apt-calls"
  if PATH="$stubs:$PATH" make --no-print-directory -C "$source" BUILD="$scratch" $target >"$E2E_DIR/out" 2>&1; then
    fail "make $target went on without its packages"
  fi
  [ ! -e "$E2E_DIR/apt-calls" ] || fail "make $target ran $(cat "$E2E_DIR/apt-calls")"
  grep -q "^Missing packages: cmake " "$E2E_DIR/out" || fail "make $target did not say what is missing: $(cat "$E2E_DIR/out")"
  grep -q "sudo apt-get install -y cmake " "$E2E_DIR/out" || fail "make $target did not name the command"
done
[ ! -e "$scratch" ] || fail "a target without its packages made $scratch"
if [ "$(id -u)" -eq 0 ]; then
  PATH="$stubs:$PATH" make --no-print-directory -C "$source" deps >"$E2E_DIR/out" 2>&1
  grep -q "^apt-get install .* libncurses-dev .*debhelper" "$E2E_DIR/apt-calls" ||
    fail "make deps did not install: $(cat "$E2E_DIR/out")"
fi
for target in install deb; do
  make -n --no-print-directory -C "$source" BUILD="$scratch" $target >"$E2E_DIR/out" 2>&1
  ! grep -q "apt-get" "$E2E_DIR/out" || fail "make -n $target shows apt-get: $(grep apt-get "$E2E_DIR/out")"
done

mk programs
[ -x "$scratch/domrek" ] && [ -x "$scratch/domrek-tab" ] || fail "the programs were not built"
[ ! -e "$scratch/domrek_tests" ] || fail "the tests were built"
grep -q '^DOMREK_TESTS:BOOL=OFF' "$scratch/CMakeCache.txt" || fail "the tests are on"

# make run in the pane: the sample ladder, a discount changed and kept.
printf '#!/bin/sh\nexec make -C "%s" BUILD="%s" CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON run\n' \
  "$source" "$scratch" >"$E2E_DIR/make-run"
chmod +x "$E2E_DIR/make-run"
start_program 80 25 TERM=tmux-256color -- "$E2E_DIR/make-run"
wait_for "Enter=Verwerk"
pane_lacks "Geen bonus/malus-tabel" || fail "make run started without the sample ladder"
send_key Enter b
wait_for "Trede   Korting"
send_key 12 F3
wait_gone "Trede   Korting"
send_key F3
wait_until "make run did not end" pane_matches "exit status [0-9]"
pane_matches "exit status 0" || fail "make run failed"
ladder="$scratch/run/domrek.tab"
# 12.0 as a float: 00 00 40 41.
[ "$(file_bytes "$ladder" 0 4)" = "00 00 40 41" ] || fail "the run's ladder holds $(file_bytes "$ladder" 0 4)"
cp "$ladder" "$E2E_DIR/edited.tab"

mk install DESTDIR="$dest" PREFIX=/usr
for f in bin/domrek bin/domrek-tab share/domrek/domrek.tab share/domrek/domrek.txt \
  share/bash-completion/completions/domrek share/bash-completion/completions/domrek-tab \
  share/doc/domrek/copyright share/doc/domrek/changelog.gz share/doc/domrek/NEWS.gz; do
  [ -f "$dest/usr/$f" ] || fail "make install left out $f"
done
version=$("$dest/usr/bin/domrek" --version)
[ "$version" = "domrek $(project_version "$source")" ] || fail "the installed domrek does not run"
[ "$("$dest/usr/bin/domrek-tab" --version)" = "domrek-tab ${version#domrek }" ] ||
  fail "domrek-tab --version does not print the calculator's version"
"$dest/usr/bin/domrek-tab" show "$dest/usr/share/domrek/domrek.tab" >/dev/null 2>&1 || fail "the installed sample is unreadable"
for page in man1/domrek.1.gz man1/domrek-tab.1.gz man5/domrek.tab.5.gz; do
  file="$dest/usr/share/man/$page"
  [ -f "$file" ] || fail "make install left out $page"
  name=$(basename "$file" | sed 's/\.[0-9]\.gz$//')
  MANWIDTH=80 man --warnings -l "$file" >"$E2E_DIR/page" 2>"$E2E_DIR/warnings" || fail "man -l $page failed"
  [ ! -s "$E2E_DIR/warnings" ] || fail "man -l $page: $(cat "$E2E_DIR/warnings")"
  grep -q "^NAME" "$E2E_DIR/page" || fail "$page has no NAME section"
  grep -qE "^ +$name +- " "$E2E_DIR/page" || fail "$page does not name $name"
  grep -q "DOMREK $(project_version "$source")  *$(date -d "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Date)" +%Y-%m-%d)" \
    "$E2E_DIR/page" || fail "$page does not carry the version and the changelog's date: $(tail -n 1 "$E2E_DIR/page")"
done
mk uninstall DESTDIR="$dest" PREFIX=/usr
left=$(find "$dest" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"
[ ! -e "$dest/usr/share/domrek" ] || fail "make uninstall left share/domrek"
[ ! -e "$dest/usr/share/doc/domrek" ] || fail "make uninstall left share/doc/domrek"

# make deb: dpkg-buildpackage on a copy of the source, the same files in a
# package installed under /usr, which lintian accepts with the .changes
# without an error, a warning or a hardening tag. Without the tools the rest
# still runs and the test then says it skipped the package.
no_deb=""
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null 2>&1 || no_deb="${no_deb:-make deb needs} $tool"
done
if [ -z "$no_deb" ]; then
  : >"$E2E_DIR/make.log"
  mk deb
  deb=$(tail -n 1 "$E2E_DIR/make.log")
  case "$deb" in
  /*.deb) [ -f "$deb" ] || fail "make deb printed $deb, which is no file" ;;
  *) fail "make deb did not print the package's full path but: $deb" ;;
  esac
  changes="${deb%.deb}.changes"
  [ -f "$changes" ] || fail "make deb left no $changes"
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$E2E_DIR/deb-files"
  printf '%s\n' ./usr/bin/domrek ./usr/bin/domrek-tab ./usr/share/domrek/domrek.tab ./usr/share/domrek/domrek.txt \
    ./usr/share/man/man1/domrek-tab.1.gz ./usr/share/man/man1/domrek.1.gz ./usr/share/man/man5/domrek.tab.5.gz \
    ./usr/share/bash-completion/completions/domrek ./usr/share/bash-completion/completions/domrek-tab \
    ./usr/share/doc/domrek/copyright ./usr/share/doc/domrek/changelog.gz ./usr/share/doc/domrek/NEWS.gz \
    | sort >"$E2E_DIR/deb-expected"
  cmp -s "$E2E_DIR/deb-files" "$E2E_DIR/deb-expected" || fail "the package holds: $(cat "$E2E_DIR/deb-files")"
  [ "$(dpkg-deb -f "$deb" Version)" = "$(project_version "$source")" ] || fail "the package's version is not CMake's"
  dpkg-deb -f "$deb" Depends | grep -q libncurses || fail "the package does not depend on ncurses"
  grep -q -- "-D_FORTIFY_SOURCE=2 .*-fstack-protector-strong\|-fstack-protector-strong .*-D_FORTIFY_SOURCE=2" \
    "$(dirname "$deb")/build.log" || fail "the package was compiled without the hardening flags"
  lintian --fail-on error,warning "$changes" >"$E2E_DIR/lintian" 2>"$E2E_DIR/lintian.err"
  lint_status=$?
  ! grep -E '^[EW]: ' "$E2E_DIR/lintian" >/dev/null || fail "lintian on the package: $(grep -E '^[EW]: ' "$E2E_DIR/lintian")"
  ! grep hardening "$E2E_DIR/lintian" >/dev/null || fail "lintian on the package: $(grep hardening "$E2E_DIR/lintian")"
  [ "$lint_status" -eq 0 ] || fail "lintian failed ($lint_status): $(cat "$E2E_DIR/lintian" "$E2E_DIR/lintian.err")"
fi

mkdir "$E2E_DIR/asan" "$E2E_DIR/fuzz"
mk clean
[ ! -e "$E2E_DIR/asan" ] && [ ! -e "$E2E_DIR/fuzz" ] || fail "make clean left the other build folders"
cmp -s "$ladder" "$E2E_DIR/edited.tab" || fail "make clean took the run's ladder"
[ "$(ls -A "$scratch")" = run ] || fail "make clean left: $(ls -A "$scratch")"
[ "$(ls -A "$scratch/run")" = domrek.tab ] || fail "make clean left in run/: $(ls -A "$scratch/run")"
if [ -n "$no_deb" ]; then
  echo "skipped: $E2E_NAME checked all but the package: $no_deb, which is not installed (make deps)"
  exit 77
fi
echo "make targets: ok"
