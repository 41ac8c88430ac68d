# km475: build, test and demo wrappers around the CMake presets.
#   make        build (normal preset)
#   make test   install what is missing, build, run every test (normal, sanitizers, end-to-end)
#   make demo   install what is missing, build, start km475 against the built-in simulated meter
#   make bench  run the benchmarks
#   make package  build the Debian package (build/default/km475_VERSION_ARCH.deb) with CPack
#   make fuzz   a fuzz campaign on every core: FUZZ_SECONDS per target (default 600), the corpora
#               in fuzz/corpus merged down to the inputs that add coverage; FUZZ_TARGETS picks
#               targets (default all of fuzz/targets), FUZZ_SANITIZERS the sanitizers

PACKAGES := g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev \
            libbenchmark-dev tmux clang libclang-rt-14-dev clang-format locales \
            libplplot-dev plplot-driver-cairo dpkg-dev file libcli11-dev
JOBS ?= $(shell nproc)
BUILD := build/default
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
# Each fuzz target's share of make test (four targets: about three minutes with the build).
TEST_FUZZ_SECONDS ?= 30
KM475 := $(BUILD)/app/km475

.PHONY: all build deps check test test-asan test-tsan test-fuzz fuzz demo bench package clean

all: build

deps:
	@scripts/install-deps $(PACKAGES)

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The tree's shape and format: folders include only folders below them; sources as .clang-format.
check:
	scripts/check-include-flow
	scripts/check-format

test: deps check build
	ctest --preset default -j $(JOBS)
	$(MAKE) --no-print-directory test-asan test-tsan test-fuzz

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -LE e2e

test-tsan:
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS) -L tsan

test-fuzz:
	fuzz/run-fuzz check $(TEST_FUZZ_SECONDS)

fuzz: deps
	FUZZ_JOBS=$(JOBS) fuzz/run-fuzz campaign $(FUZZ_SECONDS) $(FUZZ_TARGETS)

demo: deps build
	$(KM475) --simulate KM483

bench: deps build
	bench/run-all $(BUILD)

# dpkg-dev's dpkg-shlibdeps and file compute the package's Depends.
package: deps build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build
