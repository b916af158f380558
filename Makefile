# Thin wrapper around CMake. `make` builds build/domrek and build/domrek-tab,
# `make run` starts the calculator with the sample ladder, `make test` builds
# and runs every test (also under AddressSanitizer and
# UndefinedBehaviorSanitizer).

BUILD      ?= build
ASAN_BUILD ?= build-asan
MAKEFLAGS += --no-print-directory
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)

.PHONY: all build run test test-plain test-asan test-fuzz fuzz fuzz-build bench clean deps-build deps-test deps-fuzz deps-bench

all: build

deps-build:
	@scripts/deps.sh build

deps-test:
	@scripts/deps.sh test

deps-fuzz:
	@scripts/deps.sh fuzz

deps-bench:
	@scripts/deps.sh bench

build: deps-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The working folder keeps its own domrek.tab, so edits survive the next run.
# It starts as the sample ladder the build made from examples/domrek.txt.
run: build
	@mkdir -p $(BUILD)/run
	@[ -e $(BUILD)/run/domrek.tab ] || cp $(BUILD)/examples/domrek.tab $(BUILD)/run/domrek.tab
	@cd $(BUILD)/run && ../domrek

test: deps-test test-fuzz test-asan test-plain

test-plain: build
	@cd $(BUILD) && ctest $(CTEST_ARGS)

test-asan: deps-test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDOMREK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest $(CTEST_ARGS)

# libFuzzer targets, built with clang. `make fuzz` runs each for FUZZ_SECONDS;
# `make test` runs each briefly.
fuzz-build: deps-fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMREK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_BUILD) 10

# Side-by-side figures for build/domrek and a common ncurses input box, on a
# pseudo-terminal; BENCH_ARGS=--strict makes a missed goal fail the target.
bench: deps-bench build
	@python3 bench/run_bench.py --domrek $(BUILD)/domrek --ladder examples/domrek.tab $(BENCH_ARGS)
	@echo
	@python3 bench/kitty_esc.py --domrek $(BUILD)/domrek --ladder examples/domrek.tab

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
