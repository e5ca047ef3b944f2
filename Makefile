# Thin wrapper over CMake.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build deps test demo bench clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	sh scripts/install-deps.sh

test: deps
	$(MAKE) build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: deps
	$(MAKE) build
	octave-cli --norc --no-history --no-window-system --path toolbox examples/demo.m

# The conversion against memcpy, then both extensions against raw I/O in
# Octave. BENCH_RUNS sets the interleaved runs of the Octave part.
BENCH_RUNS ?= 7
bench: deps
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target conversion_bench bench_floors -j $(JOBS)
	$(BUILD_DIR)/conversion_bench --benchmark_counters_tabular=true
	octave-cli --norc --no-history --no-window-system --path toolbox \
	  --path $(BUILD_DIR)/bench --path bench --eval "bench_io($(BENCH_RUNS))"

clean:
	rm -rf $(BUILD_DIR) toolbox/*.mex
