# kcfg: build, test and run.  Everything goes through CMake; this file only
# names the usual steps.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

.PHONY: all test test-plain test-asan run clean

all: $(BUILD)/kcfg

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKCFG_TESTS=ON

$(BUILD)/kcfg: $(BUILD)/Makefile FORCE
	cmake --build $(BUILD) -j $(JOBS) --target kcfg

# Every test, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-plain test-asan

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKCFG_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKCFG_TESTS=ON -DKCFG_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Opens a scratch copy of the bundled sample settings, so the sample stays as it is.
run: $(BUILD)/kcfg
	mkdir -p scratch
	cp examples/KUMO.DEF scratch/KUMO.DEF
	$(BUILD)/kcfg scratch/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) scratch

FORCE:
