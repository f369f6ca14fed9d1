# The two commands of the README: `make play` and `make test`.
# Everything else here serves them.

BUILD_DIR ?= build
CLANG_DIR ?= build-clang
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=
# CI builds turn warnings into errors.
ifneq ($(CI),)
CMAKE_FLAGS += -DTARVOLIN_WERROR=ON
endif

# Debian packages: what the game needs, what its tests add, and clang for the second tree
# (with its sanitizer runtimes, and llvm-symbolizer for readable reports).
GAME_PACKAGES := cmake g++ make pkg-config zlib1g-dev libsdl2-dev libstb-dev libvorbis-dev
TEST_PACKAGES := python3 libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
CLANG_PACKAGES := clang libclang-rt-dev llvm
FORMAT_PACKAGES := clang-format
INSTALL := ./tools/install-deps.sh

# Quiet builds: a line saying what is built, then only warnings and errors (no directory
# changes, no line per file or target). Test runs show the tests that fail, with their output,
# and the summary.
MAKEFLAGS += --no-print-directory
CONFIGURE = cmake -S . -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF \
	-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
CTEST = ctest --output-on-failure -j $(JOBS) $(1) | grep -v -e '^ *Start ' -e ' Passed '

# The second tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all deps play build test test-clang format-check bench clean

all: build

deps:
	@$(INSTALL) $(GAME_PACKAGES) $(TEST_PACKAGES) $(CLANG_PACKAGES) $(FORMAT_PACKAGES)

# The program and game.ios only; a tree made here leaves the tests out until `make test`.
play:
	@$(INSTALL) $(GAME_PACKAGES)
	@echo "Building the game in $(BUILD_DIR)/"
	@test -f $(BUILD_DIR)/CMakeCache.txt || $(CONFIGURE) -B $(BUILD_DIR) -DTARVOLIN_TESTS=OFF
	@cmake --build $(BUILD_DIR) --target tarvolin -j $(JOBS)
	./$(BUILD_DIR)/tarvolin

# Everything: the game, the tools, the tests and the benchmarks.
build:
	@$(INSTALL) $(GAME_PACKAGES) $(TEST_PACKAGES)
	@echo "Building the game, its tools, tests and benchmarks in $(BUILD_DIR)/"
	@grep -qs '^TARVOLIN_TESTS:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt || \
		$(CONFIGURE) -B $(BUILD_DIR) -DTARVOLIN_TESTS=ON
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@rm -rf $(BUILD_DIR)/replays
	@cd $(BUILD_DIR) && $(CTEST)

# Every test again in the clang tree, then the replays that both trees' tests recorded
# (build/replays, build-clang/replays) held to each other (run `make test` first; each run
# records its traces afresh, so a level renamed since leaves no old trace behind), then a
# short, fixed round of each fuzz target from its seeds in fuzz/corpus/.
test-clang:
	@$(INSTALL) $(GAME_PACKAGES) $(TEST_PACKAGES) $(CLANG_PACKAGES)
	@echo "Building everything with clang and the sanitizers in $(CLANG_DIR)/"
	@grep -qs '^TARVOLIN_FUZZ:BOOL=ON' $(CLANG_DIR)/CMakeCache.txt || $(CONFIGURE) -B $(CLANG_DIR) \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVOLIN_SANITIZE=ON \
		-DTARVOLIN_BENCHMARKS=OFF -DTARVOLIN_FUZZ=ON
	@cmake --build $(CLANG_DIR) -j $(JOBS)
	@rm -rf $(CLANG_DIR)/replays
	@cd $(CLANG_DIR) && $(SANITIZER_ENV) $(call CTEST,-LE slow)
	@python3 tools/compare_replays.py $(BUILD_DIR)/replays $(CLANG_DIR)/replays
	@$(SANITIZER_ENV) tools/fuzz-round.sh $(CLANG_DIR)

# Every C++ file as clang-format writes it (`tools/check-format.sh --fix` formats them).
format-check:
	@$(INSTALL) $(FORMAT_PACKAGES)
	@tools/check-format.sh

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR) $(CLANG_DIR)
