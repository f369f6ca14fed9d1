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

# Debian packages the build and the tests need.
PACKAGES := cmake g++ make pkg-config python3 zlib1g-dev libsdl2-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev libvorbis-dev

.PHONY: all deps configure build play test bench clean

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

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR)
