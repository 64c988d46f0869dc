# Thin entry points over CMake presets. Each installs the Debian packages it
# needs first (as root), then builds out of tree under build/.
.PHONY: all demo test test-sdl check-rebuild bench build soak fuzz-long clean

all: build

# Every ctest run takes one test a core; the few tests that must not share
# the machine say so themselves (RUN_SERIAL, RESOURCE_LOCK).
export CTEST_PARALLEL_LEVEL ?= $(shell nproc)

# The SDL source: empty for Debian's 3.2.10 (fetched with apt), or a source
# tarball that cmake/sdl-sources.txt pins, e.g. SDL_TARBALL=SDL3-3.4.14.tar.xz.
SDL_TARBALL ?=
sdl_tarball_option = -DKIRAVEL_SDL_TARBALL=$(if $(SDL_TARBALL),$(abspath $(SDL_TARBALL)))

# The five artifacts (x86-64 and aarch64, each for glibc and musl, and the
# Windows x64 DLL) and the jar in dist/; no test framework is needed.
build:
	bash scripts/install-deps.sh build
	cmake --preset default $(sdl_tarball_option)
	cmake --build --preset default

# Builds everything and runs the monitor with the pretend controller.
demo: build
	java -jar dist/kiravel-gamepad.jar --pretend

# Every test: the full build with its C++, ELF, PE, host-program and JVM checks
# (those of the aarch64 artifacts under qemu-user, on an arm64 JVM for the JVM
# suites; the Windows DLL's host program under Wine), the
# device lab's scenarios (one QEMU guest each, as many at once as there are
# cores), then the C++ suites, the model-based stress and the start/stop
# cycles under AddressSanitizer and UndefinedBehaviorSanitizer, then a minute
# of fuzzing in the clang build.
test:
	bash scripts/install-deps.sh test
	cmake --workflow --preset test
	ctest --preset lab
	cmake --workflow --preset sanitize
	cmake --workflow --preset fuzz

# The artifacts and the C++, ELF, musl and JVM suites against the SDL source
# that SDL_TARBALL names, in build/sdl-tarball.
test-sdl:
	@test -n "$(SDL_TARBALL)" || { echo "make test-sdl needs SDL_TARBALL=<a pinned SDL source tarball>" >&2; exit 2; }
	bash scripts/install-deps.sh test
	cmake --preset sdl-tarball $(sdl_tarball_option)
	cmake --build --preset sdl-tarball
	ctest --preset sdl-tarball

# Builds the committed HEAD again from a fresh clone in another directory, with
# the test-only packages hidden, and compares its artifacts with dist/ byte for
# byte (run after make build or make test on a clean checkout).
check-rebuild:
	bash scripts/check-rebuild.sh

# Long model-based stress under the sanitizers: SOAK_SEEDS sessions of
# SOAK_OPS random operations (10 million by default). A failing seed is
# printed with a shrunk operation list and saved under build/soak-failures
# as a fuzz input, ready to join tests/fuzz/corpus.
SOAK_FIRST_SEED ?= 1000000
SOAK_SEEDS ?= 2000
SOAK_OPS ?= 5000
soak:
	bash scripts/install-deps.sh test
	cmake --preset sanitize
	cmake --build --preset sanitize --target kiravel_stress
	mkdir -p build/soak-failures
	build/sanitize/tests/stress/kiravel_stress --first-seed $(SOAK_FIRST_SEED) \
		--seeds $(SOAK_SEEDS) --ops $(SOAK_OPS) --save-dir build/soak-failures

# libFuzzer for FUZZ_SECONDS (an hour by default).
# New inputs collect in build/fuzz/tests/fuzz/corpus; a crash or broken
# invariant is written there as crash-*, to be added to tests/fuzz/corpus.
FUZZ_SECONDS ?= 3600
fuzz-long:
	bash scripts/install-deps.sh test
	cmake --preset fuzz
	cmake --build --preset fuzz --target kiravel_fuzz
	cd build/fuzz/tests/fuzz && ./kiravel_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=512 \
		-timeout=20 -print_final_stats=1 \
		-artifact_prefix=$(CURDIR)/build/fuzz/tests/fuzz/ corpus $(CURDIR)/tests/fuzz/corpus

# Benchmarks of the bridge against bare SDL, built optimised in build/bench:
# prints one table and writes it to bench/RESULTS.md.
bench:
	bash scripts/install-deps.sh bench
	bash bench/run.sh

clean:
	rm -rf build dist
