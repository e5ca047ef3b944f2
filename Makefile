# Thin wrapper over CMake. Each target first checks (as root: installs)
# the Debian packages it uses, and no others.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory
# The configure step of the plain build tree, which build, extensions,
# test and bench share; test adds its own flags.
configure = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

.PHONY: all build extensions test demo bench fuzz cross package format clean

all: build

build:
	sh scripts/install-deps.sh build
	$(configure) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the two extensions, toolbox/rastsave.mex and toolbox/rastload.mex,
# built in the build tree $(BUILD_DIR): no unit tests, no GoogleTest
# needed. Each step prints one line (VERBOSE=1: all its output).
extensions:
	@sh scripts/install-deps.sh build
	@sh scripts/step.sh "configure $(BUILD_DIR)" $(BUILD_DIR)/configure.log \
	  $(configure) $(CMAKE_FLAGS)
	@sh scripts/step.sh "build the extensions" $(BUILD_DIR)/build.log \
	  cmake --build $(BUILD_DIR) --target extensions -j $(JOBS)

# Everything under AddressSanitizer and UndefinedBehaviorSanitizer first,
# in its own build tree, then the plain build, whose summary ends the run.
# Each configure and build step prints one line, and its log only if it
# fails; the tests print one line each, and a failure's output in full.
# VERBOSE=1 prints every step's output as it comes.
test:
	@sh scripts/install-deps.sh test
	@sh scripts/step.sh "configure $(BUILD_DIR)-asan" $(BUILD_DIR)-asan/configure.log \
	  cmake -S . -B $(BUILD_DIR)-asan -DCMAKE_BUILD_TYPE=Debug -DFLOATMAP_SANITIZE=ON \
	  -DFLOATMAP_REQUIRE_UNIT_TESTS=ON $(CMAKE_FLAGS)
	@sh scripts/step.sh "build $(BUILD_DIR)-asan" $(BUILD_DIR)-asan/build.log \
	  cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	@sh scripts/ctest_brief.sh $(BUILD_DIR)-asan $(JOBS)
	@sh scripts/skip_summary.sh $(BUILD_DIR)-asan
	@sh scripts/step.sh "configure $(BUILD_DIR)" $(BUILD_DIR)/configure.log \
	  $(configure) -DFLOATMAP_REQUIRE_UNIT_TESTS=ON $(CMAKE_FLAGS)
	@sh scripts/step.sh "build $(BUILD_DIR)" $(BUILD_DIR)/build.log \
	  cmake --build $(BUILD_DIR) -j $(JOBS)
	@sh scripts/ctest_brief.sh $(BUILD_DIR) $(JOBS)
	@sh scripts/skip_summary.sh $(BUILD_DIR)

# Only what the demo uses: the two extensions.
demo: extensions
	@octave-cli --norc --no-history --no-window-system --path toolbox examples/floatmap_demo.m

# The README's promises: both extensions against raw I/O and Octave's own
# save -binary and load, with numpy's and OpenCV's times beside ours;
# about 25 lines, whose last is the verdict. BENCH_VERBOSE=1 adds every
# row and run. Every ratio is a median of interleaved runs with its
# spread, and a promise missed only within that spread is noise, which
# a run on an idle machine settles. STRICT=1 makes a promise missed
# beyond the noise fail the target; otherwise it never fails on one.
# BENCH_RUNS sets the interleaved runs. BENCH_AIMS=1 adds the project's
# own aims for developers: the conversion against memcpy, and stricter
# ratios. BENCH_BEFORE=<commit> also times every image, large and small,
# against the extensions as they were at that commit, side by side.
BENCH_RUNS ?= 5
BENCH_BEFORE ?=
BENCH_VERBOSE ?= 0
BENCH_AIMS ?= 0
before_name = $(if $(BENCH_BEFORE),the extensions at $(BENCH_BEFORE))
bench_goals = $(BUILD_DIR)/bench/goals.txt
bench_flag_1 = --verbose
bench_verbose_m_1 = true
bench_aims_m_1 = true
bench:
	@sh scripts/install-deps.sh bench
	@sh scripts/step.sh "configure $(BUILD_DIR)" $(BUILD_DIR)/configure.log \
	  $(configure) $(CMAKE_FLAGS)
	@sh scripts/step.sh "build $(BUILD_DIR) and the benchmarks" $(BUILD_DIR)/build.log \
	  cmake --build $(BUILD_DIR) --target all conversion_bench bench_floors -j $(JOBS)
	@mkdir -p $(BUILD_DIR)/bench && rm -f $(bench_goals) $(BUILD_DIR)/bench/rast*_before.mex
	@if [ -n "$(BENCH_BEFORE)" ]; then \
	  sh scripts/step.sh "build $(before_name)" $(BUILD_DIR)/bench/before.log \
	    sh bench/build_before.sh $(BUILD_DIR)/bench $(BENCH_BEFORE); \
	fi
	@if [ "$(BENCH_AIMS)" = 1 ]; then \
	  $(BUILD_DIR)/conversion_bench $(bench_flag_$(BENCH_VERBOSE)) --goals=$(bench_goals); \
	fi
	@octave-cli --norc --no-history --no-window-system --path toolbox \
	  --path $(BUILD_DIR)/bench --path bench \
	  --eval "bench_io($(BENCH_RUNS), $(or $(bench_verbose_m_$(BENCH_VERBOSE)),false), '$(bench_goals)', '$(before_name)', $(or $(bench_aims_m_$(BENCH_AIMS)),false))"
	@STRICT=$(STRICT) sh bench/verdict.sh $(bench_goals)

# libFuzzer with ASan and UBSan over the load path, for FUZZ_SECONDS; any
# finding fails the target and leaves its input in fuzz/findings/.
FUZZ_SECONDS ?= 60
FUZZ_DIR = $(BUILD_DIR)-fuzz
fuzz:
	sh scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DFLOATMAP_FUZZ=ON -DFLOATMAP_OCTAVE=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) --target fuzz_load -j $(JOBS)
	sh fuzz/make_corpus.sh $(FUZZ_DIR)/seeds
	mkdir -p $(FUZZ_DIR)/corpus fuzz/findings
	@$(FUZZ_DIR)/fuzz_load -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -print_final_stats=1 -artifact_prefix=fuzz/findings/ \
	  $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds && \
	  echo "make fuzz: no findings in $(FUZZ_SECONDS) s" || \
	  { echo "make fuzz: FAILED: a finding, kept in fuzz/findings/"; exit 1; }

# The core, both entries against the test host and the unit tests for
# each of CROSS_TARGETS, built with cmake/<target>.cmake and run by CTest
# under the target's emulator (Wine, qemu). Every target runs; any that
# fails fails the whole.
CROSS_TARGETS ?= windows-x64 linux-arm64 linux-x86
CROSS_DIR ?= $(BUILD_DIR)-cross
cross:
	sh scripts/install-deps.sh cross
	@failed=; for t in $(CROSS_TARGETS); do \
	  echo "== $$t"; dir=$(CROSS_DIR)/$$t; \
	  mkdir -p $(CROSS_DIR); { cmake -S . -B $$dir -DCMAKE_TOOLCHAIN_FILE=cmake/$$t.cmake -DFLOATMAP_WERROR=ON \
	      -DFLOATMAP_GTEST_SOURCE=/usr/src/googletest $(CMAKE_FLAGS) > $$dir.log 2>&1 && \
	    cmake --build $$dir -j $(JOBS) >> $$dir.log 2>&1 || \
	    { echo "build FAILED:"; tail -30 $$dir.log; false; }; } && \
	  (cd $$dir && ctest --output-on-failure -j $(JOBS)) || failed="$$failed $$t"; \
	  sh scripts/skip_summary.sh $$dir; \
	done; \
	if [ -n "$$failed" ]; then echo "make cross: FAILED:$$failed"; exit 1; fi; \
	echo "make cross: every target passed"

# floatmap-<version>.tar.gz for Octave's pkg install.
package:
	sh scripts/install-deps.sh package
	sh scripts/make-package.sh .

# Formats product and test sources with clang-format (.clang-format).
format:
	sh scripts/install-deps.sh format
	sh scripts/format.sh

# What the targets wrote: build trees, the extensions, the demo's files,
# the package, and the fuzzer's folder of findings when it holds none.
clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-asan $(FUZZ_DIR) $(CROSS_DIR) \
	  toolbox/*.mex toolbox/functionSignatures.json demo.pfm demo.png examples/demo.pfm examples/demo.png \
	  floatmap-*.tar.gz
	@if [ -d fuzz/findings ]; then rmdir fuzz/findings 2>/dev/null || true; fi
