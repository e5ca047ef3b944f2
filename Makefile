# Thin wrapper over CMake. Each target first checks (as root: installs)
# the Debian packages it uses, and no others.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: all build test demo bench fuzz cross package clean

all: build

build:
	sh scripts/install-deps.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Everything under AddressSanitizer and UndefinedBehaviorSanitizer first,
# in its own build tree, then the plain build, whose summary ends the run.
test:
	sh scripts/install-deps.sh test
	cmake -S . -B $(BUILD_DIR)-asan -DCMAKE_BUILD_TYPE=Debug -DFLOATMAP_SANITIZE=ON \
	  -DFLOATMAP_REQUIRE_UNIT_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	cd $(BUILD_DIR)-asan && ctest --output-on-failure -j $(JOBS)
	@sh tests/build/skip_summary.sh $(BUILD_DIR)-asan
	$(MAKE) build CMAKE_FLAGS="-DFLOATMAP_REQUIRE_UNIT_TESTS=ON $(CMAKE_FLAGS)"
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@sh tests/build/skip_summary.sh $(BUILD_DIR)

demo: build
	octave-cli --norc --no-history --no-window-system --path toolbox examples/floatmap_demo.m

# The conversion against memcpy, then both extensions against raw I/O in
# Octave. BENCH_RUNS sets the interleaved runs of the Octave part.
BENCH_RUNS ?= 7
bench:
	sh scripts/install-deps.sh bench
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target conversion_bench bench_floors -j $(JOBS)
	$(BUILD_DIR)/conversion_bench --benchmark_counters_tabular=true
	octave-cli --norc --no-history --no-window-system --path toolbox \
	  --path $(BUILD_DIR)/bench --path bench --eval "bench_io($(BENCH_RUNS))"

# libFuzzer with ASan and UBSan over the load path, for FUZZ_SECONDS; any
# finding fails the target and leaves its input in fuzz/findings/.
FUZZ_SECONDS ?= 60
FUZZ_DIR = $(BUILD_DIR)-fuzz
fuzz:
	sh scripts/install-deps.sh fuzz
	mkdir -p $(FUZZ_DIR) fuzz/findings
	clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined \
	  -fno-sanitize-recover=undefined -Ifloatmap fuzz/fuzz_load.cpp \
	  floatmap/floatmap.cpp floatmap/file_path.cpp floatmap/pixel_order.cpp \
	  floatmap/pixel_buffer.cpp \
	  -o $(FUZZ_DIR)/fuzz_load
	sh fuzz/make_corpus.sh $(FUZZ_DIR)/seeds
	mkdir -p $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/fuzz_load -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -print_final_stats=1 -artifact_prefix=fuzz/findings/ \
	  $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds

# The core, both entries against the test host and the unit tests for
# Windows x64 (Wine), Linux ARM64 (qemu) and 32-bit x86.
cross:
	sh scripts/install-deps.sh cross
	sh scripts/cross.sh

# floatmap-<version>.tar.gz for Octave's pkg install.
package:
	sh scripts/make-package.sh .

# What the targets wrote: build trees, the extensions, the demo's files,
# the package, and the fuzzer's folder of findings when it holds none.
clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-asan $(BUILD_DIR)-fuzz $(BUILD_DIR)-cross \
	  $(CROSS_DIR) toolbox/*.mex demo.pfm demo.png floatmap-*.tar.gz
	-rmdir fuzz/findings 2>/dev/null
