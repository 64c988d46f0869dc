# Thin entry points over CMake presets. Each installs the Debian packages it
# needs first (as root), then builds out of tree under build/.
.PHONY: all demo test bench build clean

all: build

build:
	bash scripts/install-deps.sh build
	cmake --preset default
	cmake --build --preset default

# Builds everything and runs the monitor with the pretend controller.
demo: build
	java -jar dist/kiravel-gamepad.jar --pretend

# Every test: the full build with its C++, ELF, musl and JVM checks, then the
# C++ suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
test:
	bash scripts/install-deps.sh test
	cmake --workflow --preset default
	cmake --workflow --preset sanitize

# Benchmarks of the bridge against bare SDL, built optimised in build/bench:
# prints one table and writes it to bench/RESULTS.md.
bench:
	bash scripts/install-deps.sh bench
	bash bench/run.sh

clean:
	rm -rf build dist
