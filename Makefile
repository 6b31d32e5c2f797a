# SPDX-License-Identifier: MIT
# kcfg: build, test and run.  Everything goes through CMake; this file only
# names the usual steps.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

.PHONY: all build-deps deps test test-plain test-asan run clean

# This file's own builds link the C++ runtime into kcfg, for a quicker start
# (bench/README.md); cmake alone and the Debian package use the shared one.
STATIC_RUNTIME ?= ON
# PREFIX is also where the program looks for its messages' catalogues
# (PREFIX/share/locale), so the build is told it too.
PROGRAM_OPTIONS = -DKCFG_STATIC_RUNTIME=$(STATIC_RUNTIME) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

all: $(BUILD)/kcfg

# The program needs only a C++ compiler, CMake and make; the tests need more.
build-deps:
	@tools/install-deps --build

deps:
	@tools/install-deps

# A tree configured by make test keeps its tests; make alone builds none.
$(BUILD)/CMakeCache.txt: | build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKCFG_TESTS=OFF $(PROGRAM_OPTIONS)

$(BUILD)/kcfg: $(BUILD)/CMakeCache.txt FORCE
	cmake --build $(BUILD) -j $(JOBS) --target kcfg

# Every test, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then every test that was skipped, and why, and
# the totals.  The second tree is tested also when the first fails (to build
# or a test), so that one run shows every failure; the status is that of the
# worst.
test: deps
	@status=0; \
	$(MAKE) --no-print-directory test-plain || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	tools/test-summary $(BUILD)/test-results.xml $(ASAN_BUILD)/test-results.xml || status=1; \
	exit $$status

# A tree's results are removed first: a build that fails leaves none, rather
# than the last run's.
test-plain: deps
	rm -f $(BUILD)/test-results.xml
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKCFG_TESTS=ON $(PROGRAM_OPTIONS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --output-junit test-results.xml -j $(JOBS)

test-asan: deps
	rm -f $(ASAN_BUILD)/test-results.xml
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKCFG_TESTS=ON -DKCFG_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --output-junit test-results.xml -j $(JOBS)

# Opens a scratch copy of the bundled sample settings, so the sample stays as it is.
run: $(BUILD)/kcfg
	mkdir -p scratch
	cp examples/KUMO.DEF scratch/KUMO.DEF
	$(BUILD)/kcfg scratch/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD) $(TIDY_BUILD) build-reference scratch

FORCE:

# The same program from g++ and clang++: the whole suite in a clang++ tree
# of its own, then both programs on the same keys, from the defaults and from
# examples/KUMO.DEF, must draw the same screens and write the same files.
# Installs clang++ when it is missing.
CLANG_BUILD ?= build-clang

.PHONY: compare-compilers

compare-compilers: $(BUILD)/kcfg
	tools/compare-compilers $(BUILD) $(CLANG_BUILD) $(JOBS) $(PROGRAM_OPTIONS)

# This tree's kcfg against the kcfg of another commit, REFERENCE (make
# compare-reference REFERENCE=COMMIT): both on CASES random cases from START
# on (settings files, keys from a file, a pipe and a pseudo-terminal, the
# commands), which must draw the same cells after every key, with no more
# bytes, and write the same files and output.  Run it before landing a change
# that must not change what the user meets, against the commit before the
# change.  CANDIDATE=COMMIT compares that commit's kcfg instead of this
# tree's; a commit's kcfg is built once in build-reference/HASH/.  The first
# case that differs is saved in a directory that the run names.  WITHOUT
# leaves out what the change alters on purpose (WITHOUT=marks,no_color;
# nothing by default), COMPARE_ARGS passes more (COMPARE_ARGS="--runs pty
# --coverage").
REFERENCE ?=
CANDIDATE ?= $(BUILD)
WITHOUT ?=
CASES ?= 300
START ?= 1
COMPARE_ARGS ?=

.PHONY: compare-reference

compare-reference: $(BUILD)/kcfg
	@[ -n "$(REFERENCE)" ] || { echo "make compare-reference REFERENCE=COMMIT: the commit to compare with, the one before the change" >&2; exit 2; }
	JOBS=$(JOBS) tools/compare-reference --cases $(CASES) --start $(START) --jobs $(JOBS) \
	  --without "$(WITHOUT)" $(COMPARE_ARGS) $(REFERENCE) $(CANDIDATE)

# Fuzzing: the libFuzzer targets of fuzz/, built with clang++ in a tree of
# their own and run FUZZ_SECONDS each (make fuzz FUZZ_SECONDS=600).  They
# work on a copy of fuzz/corpus in $(FUZZ_BUILD); the make fails when a
# target finds a crash.  fuzz-smoke runs each for a few seconds (CI);
# fuzz-replay runs every saved reproducer of fuzz/regressions once.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5

.PHONY: fuzz fuzz-smoke fuzz-build fuzz-replay

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKCFG_TESTS=OFF -DKCFG_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kcfg_fuzzers

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

fuzz-replay: fuzz-build
	fuzz/replay_regressions.sh $(FUZZ_BUILD)

# Benchmarks (bench/): an optimised tree of their own.  make bench prints one
# table of every figure against its target (BENCH_ARGS=--no-1gib leaves out
# the 1 GiB file); make bench-micro runs the in-process Google Benchmark
# measures.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=

.PHONY: bench bench-build bench-micro bench-clean

bench-build:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKCFG_TESTS=OFF -DKCFG_BENCH=ON $(PROGRAM_OPTIONS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target kcfg_benchmarks

bench: bench-build
	$(BENCH_BUILD)/bench/kcfg_bench $(BENCH_ARGS)

bench-micro: bench-build
	$(BENCH_BUILD)/bench/kcfg_microbench --benchmark_min_time=0.2

# Installs what make built: bin/kcfg (stripped of its symbols and debug
# information, which only a debugger reads), share/man/man1/kcfg.1, the bash
# completion share/bash-completion/completions/kcfg, share/doc/kcfg/ with
# README.md, CONTRIBUTING.md, the documents of docs/ (in docs/, so that the
# README's links lead to them) and the example settings file, and the
# messages' catalogues share/locale/LANGUAGE/LC_MESSAGES/kcfg.mo, under
# PREFIX (DESTDIR is honoured).  It never builds: run as root (sudo make install), a build
# would leave root's files in the user's tree.  uninstall removes the same
# files with the same PREFIX and DESTDIR, and the directories of the doc
# when they are left empty.  cmake --install, which the Debian package uses,
# does not strip: debhelper keeps the debug information in a package of its
# own.
INSTALL_ROOT = $(DESTDIR)$(PREFIX)
DOCUMENTS = README.md CONTRIBUTING.md $(wildcard docs/*.md)
INSTALLED = bin/kcfg share/man/man1/kcfg.1 share/bash-completion/completions/kcfg \
	$(addprefix share/doc/kcfg/,$(DOCUMENTS)) share/doc/kcfg/examples/KUMO.DEF share/locale/ja/LC_MESSAGES/kcfg.mo

.PHONY: install uninstall

install:
	@tools/check-built $(BUILD)
	install -D -s -m 755 $(BUILD)/kcfg $(INSTALL_ROOT)/bin/kcfg
	install -D -m 644 $(BUILD)/kcfg.1 $(INSTALL_ROOT)/share/man/man1/kcfg.1
	install -D -m 644 completion/kcfg $(INSTALL_ROOT)/share/bash-completion/completions/kcfg
	for document in $(DOCUMENTS); do install -D -m 644 $$document $(INSTALL_ROOT)/share/doc/kcfg/$$document || exit 1; done
	install -D -m 644 examples/KUMO.DEF $(INSTALL_ROOT)/share/doc/kcfg/examples/KUMO.DEF
	install -D -m 644 $(BUILD)/locale/ja/LC_MESSAGES/kcfg.mo $(INSTALL_ROOT)/share/locale/ja/LC_MESSAGES/kcfg.mo

uninstall:
	rm -f $(addprefix $(INSTALL_ROOT)/,$(INSTALLED))
	rmdir $(INSTALL_ROOT)/share/doc/kcfg/examples $(INSTALL_ROOT)/share/doc/kcfg/docs $(INSTALL_ROOT)/share/doc/kcfg 2>/dev/null || true

bench-clean:
	rm -rf $(BENCH_BUILD)

clean: bench-clean

# clang-tidy (.clang-tidy) over the sources, with the compile commands of a
# tree of its own.  The build compiles copies of the sources (their literals
# as CP932 escapes) from $(TIDY_BUILD)/cp932; clang-tidy is shown the
# sources themselves, so that its findings point at them.  TIDY_SOURCES picks
# the files (make tidy TIDY_SOURCES="$(wildcard src/settings/*.cpp)").
TIDY_BUILD ?= build-tidy
TIDY_SOURCES ?= $(wildcard src/*/*.cpp)
CLANG_TIDY ?= clang-tidy-14

.PHONY: tidy

tidy:
	cmake -S . -B $(TIDY_BUILD) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DKCFG_TESTS=ON
	mkdir -p $(TIDY_BUILD)/tidy
	sed 's#$(abspath $(TIDY_BUILD))/cp932/#$(CURDIR)/#g' $(TIDY_BUILD)/compile_commands.json > $(TIDY_BUILD)/tidy/compile_commands.json
	$(CLANG_TIDY) -p $(TIDY_BUILD)/tidy --quiet $(TIDY_SOURCES)

# The Debian package (debian/): tools/build-deb installs what it lacks, builds
# it from a copy of the tree in $(DEB_BUILD), where the .deb, .changes and
# .buildinfo files land, runs the tests during the build (not with
# DEB_BUILD_OPTIONS=nocheck) and lintian after it.
DEB_BUILD ?= build-deb

.PHONY: deb deb-clean

deb:
	tools/build-deb $(DEB_BUILD)

deb-clean:
	rm -rf $(DEB_BUILD)

clean: deb-clean
