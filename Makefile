# Thin wrapper around CMake. `make` builds build/domrek and build/domrek-tab,
# `make run` starts the calculator with the sample ladder, `make test` builds
# and runs every test (also under AddressSanitizer and
# UndefinedBehaviorSanitizer), `make test-plain` only the plain run.
# `make install` (PREFIX, DESTDIR) installs the programs, the sample ladder,
# the manual pages and the shell completion; `make uninstall` removes exactly
# those. `make deb` builds the Debian package from debian/.
# Only `make run`, `make test` and `make deps` install Debian packages (as
# root; otherwise they print the command); every other target names what
# is missing and stops.

BUILD      ?= build
ASAN_BUILD ?= build-asan
MAKEFLAGS += --no-print-directory
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)
# Extra cmake settings for every configure, e.g. -DCMAKE_CXX_COMPILER=clang++.
CMAKE_FLAGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
# What `make install` puts under $(DESTDIR)$(PREFIX), for `make uninstall`.
INSTALLED  = bin/domrek bin/domrek-tab share/domrek/domrek.tab share/domrek/domrek.txt \
             share/man/man1/domrek.1.gz share/man/man1/domrek-tab.1.gz share/man/man5/domrek.tab.5.gz \
             share/bash-completion/completions/domrek share/bash-completion/completions/domrek-tab \
             share/doc/domrek/copyright share/doc/domrek/changelog.gz share/doc/domrek/NEWS.gz \
             share/locale/en/LC_MESSAGES/domrek.mo share/locale/nl/LC_MESSAGES/domrek.mo
# The version debian/changelog's newest entry names, as CMake checks.
VERSION    = $(shell head -n 1 debian/changelog | cut -d ' ' -f 2 | tr -d '()')

.PHONY: all build programs configure run test test-plain test-asan test-fuzz fuzz fuzz-build bench clean distclean \
	install uninstall deb deps deps-build deps-fuzz deps-bench deps-deb

all: build

# Installs what every target needs.
deps:
	@scripts/deps.sh --install build test fuzz bench deb

deps-build:
	@scripts/deps.sh build

deps-fuzz:
	@scripts/deps.sh fuzz

deps-bench:
	@scripts/deps.sh bench

deps-deb:
	@scripts/deps.sh deb

# The tests are built once a test target has turned them on in $(BUILD);
# a fresh build folder has only the programs, which need no GoogleTest.
configure: deps-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# What make install and make deb take: the programs, the sample ladder and
# the compressed pages and changelog, whatever else the folder builds.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target domrek domrek-tab example_ladder docs

# The working folder keeps its own domrek.tab, so edits survive the next run.
# It starts as the sample ladder the build made from examples/domrek.txt.
run:
	@scripts/deps.sh --install build
	@$(MAKE) programs
	@mkdir -p $(BUILD)/run
	@[ -e $(BUILD)/run/domrek.tab ] || cp $(BUILD)/examples/domrek.tab $(BUILD)/run/domrek.tab
	@cd $(BUILD)/run && ../domrek

# Three phases (fuzz, sanitizers, plain), each saying on one line what runs
# and on one line what came of it ("NAME: N passed, N failed, N skipped"),
# what the tools print kept in logs in the build folders. Every phase runs;
# the target fails when any of them did.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FUZZ_CONFIGURE = -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMREK_FUZZ=ON
test:
	@scripts/deps.sh --install test
	@status=0; \
	echo "fuzz: the fuzz targets built with clang in $(FUZZ_BUILD), then side by side for 10 s each; output in $(FUZZ_BUILD)/*.log"; \
	mkdir -p $(FUZZ_BUILD); \
	if cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CONFIGURE) $(CMAKE_FLAGS) >$(FUZZ_BUILD)/build.log 2>&1 && \
	   cmake --build $(FUZZ_BUILD) -j $(JOBS) >>$(FUZZ_BUILD)/build.log 2>&1; then \
	  FUZZ_HEADER=no scripts/fuzz.sh $(FUZZ_BUILD) 10 || status=1; \
	else \
	  grep -E "error|Error" $(FUZZ_BUILD)/build.log | head -n 20 >&2; \
	  echo "fuzz: 0 passed, 1 failed, 0 skipped (the build failed, see $(FUZZ_BUILD)/build.log)"; status=1; \
	fi; \
	$(SANITIZER_ENV) scripts/test_suite.sh sanitizers $(ASAN_BUILD) $(JOBS) \
	  -DCMAKE_BUILD_TYPE=Debug -DDOMREK_SANITIZE=ON -DDOMREK_TESTS=ON $(CMAKE_FLAGS) || status=1; \
	scripts/test_suite.sh plain $(BUILD) $(JOBS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMREK_TESTS=ON $(CMAKE_FLAGS) || status=1; \
	exit $$status

test-plain:
	@scripts/deps.sh test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMREK_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest $(CTEST_ARGS)

test-asan:
	@scripts/deps.sh test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDOMREK_SANITIZE=ON -DDOMREK_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest $(CTEST_ARGS)

# libFuzzer targets, built with clang. `make fuzz` runs each for FUZZ_SECONDS;
# `make test` runs each briefly.
fuzz-build: deps-fuzz
	@cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CONFIGURE) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_BUILD) 10

# Side-by-side figures for build/domrek, dialog, whiptail and a minimal
# ncurses form, on a pseudo-terminal; BENCH_ARGS=--strict makes a goal
# DOMREK is behind on fail the target.
bench: deps-bench build
	@python3 bench/run_bench.py --domrek $(BUILD)/domrek --ladder examples/domrek.tab $(BENCH_ARGS)
	@echo
	@python3 bench/kitty_esc.py --domrek $(BUILD)/domrek --ladder examples/domrek.tab

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@for f in $(INSTALLED); do rm -f "$(DESTDIR)$(PREFIX)/$$f"; done
	@rmdir "$(DESTDIR)$(PREFIX)/share/domrek" "$(DESTDIR)$(PREFIX)/share/doc/domrek" 2>/dev/null || true

# The Debian package, built by dpkg-buildpackage from debian/ as on any
# Debian machine, in a copy of the source under $(BUILD)/deb/ (it writes
# its results beside the source folder); prints the full path of the
# package. What the build says is kept in $(BUILD)/deb/build.log. The copy
# holds the files git knows (committed or not), else all but the build
# folders.
DEB_SOURCE = $(BUILD)/deb/domrek-$(VERSION)
deb: deps-deb
	@rm -rf $(BUILD)/deb && mkdir -p $(DEB_SOURCE)
	@if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z --cached --others --exclude-standard | \
	    xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' sh | \
	    tar --null -T - -cf - | tar -xf - -C $(DEB_SOURCE); \
	else \
	  tar --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude='./$(BUILD)' -cf - . | tar -xf - -C $(DEB_SOURCE); \
	fi
	@cd $(DEB_SOURCE) && if dpkg-buildpackage -us -uc -b >../build.log 2>&1; then \
	  ls "$$(cd .. && pwd -P)"/domrek_$(VERSION)_*.deb; \
	else \
	  tail -n 30 ../build.log >&2; exit 1; \
	fi

# Everything built goes; the ladder a `make run` user edited stays.
clean:
	@if [ -d $(BUILD) ]; then find $(BUILD) -mindepth 1 -maxdepth 1 ! -name run -exec rm -rf {} +; fi
	@if [ -d $(BUILD)/run ]; then find $(BUILD)/run -mindepth 1 -maxdepth 1 ! -name domrek.tab -exec rm -rf {} +; fi
	rm -rf $(ASAN_BUILD) $(FUZZ_BUILD)

# As clean, and the run folder's ladder too.
distclean: clean
	rm -rf $(BUILD)
