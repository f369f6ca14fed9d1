# The two commands of the README: `make play` and `make test`.
# Everything else here serves them.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=
# CI builds turn warnings into errors.
ifneq ($(CI),)
CMAKE_FLAGS += -DTARVOLIN_WERROR=ON
endif

# Debian packages the build and the tests need (clang and its sanitizer runtimes, with
# llvm-symbolizer for readable reports, for the second tree).
PACKAGES := cmake g++ make pkg-config python3 zlib1g-dev libsdl2-dev libstb-dev libgtest-dev \
	libgmock-dev libbenchmark-dev clang libclang-rt-dev llvm

# The second tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer.
CLANG_DIR ?= build-clang
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all deps configure build play test test-clang bench clean

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	./$(BUILD_DIR)/tarvolin

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every test again in the clang tree, then the replays that both trees' tests recorded
# (build/replays, build-clang/replays) held to each other: run `make test` first.
$(CLANG_DIR)/CMakeCache.txt:
	cmake -S . -B $(CLANG_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DTARVOLIN_SANITIZE=ON -DTARVOLIN_BENCHMARKS=OFF $(CMAKE_FLAGS)

test-clang: deps $(CLANG_DIR)/CMakeCache.txt
	cmake --build $(CLANG_DIR) -j $(JOBS)
	cd $(CLANG_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
	python3 tools/compare_replays.py $(BUILD_DIR)/replays $(CLANG_DIR)/replays

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR) $(CLANG_DIR)
