# Two entry points for newcomers: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean bench windows arm64 armhf deb

all: build

# CMAKE_OPTIONS go to CMake as the tree is configured (make deb's too).
CMAKE_OPTIONS ?=
build:
	cmake -S . -B $(BUILD) -DQUARNEL_WERROR=ON $(CMAKE_OPTIONS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on a copy of the sample area, so the repository stays clean.
run: build
	rm -rf $(BUILD)/area && cp -r examples/area $(BUILD)/area
	cd $(BUILD)/area && ../quarnel
	@echo; echo "--- $(BUILD)/area/FILES.BBS"; cat $(BUILD)/area/FILES.BBS
	@echo "--- $(BUILD)/area/FILESBBS.ERR"; cat $(BUILD)/area/FILESBBS.ERR

# The one target that needs GoogleTest: without it the tree has no tests.
test: build
	@grep -qx 'QUARNEL_WITH_TESTS:INTERNAL=ON' $(BUILD)/CMakeCache.txt || { \
	  echo "make test: the tests need GoogleTest, which CMake did not find." >&2; \
	  echo "Install it (Debian, Ubuntu, Raspberry Pi OS: sudo apt-get install libgtest-dev), then make test again." >&2; \
	  exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The Windows program, cross-compiled with MinGW-w64: build-windows/quarnel.exe
# and its test binary (.ci/windows runs them under Wine).
WINDOWS_BUILD ?= build-windows
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DQUARNEL_WERROR=ON >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The ARM programs, cross-compiled with Debian's cross compilers:
# build-arm64/quarnel (64-bit, aarch64) and build-armhf/quarnel (32-bit),
# with their test binaries (.ci/cross runs them under qemu).
ARM64_BUILD ?= build-arm64
ARMHF_BUILD ?= build-armhf
arm64:
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake \
	  -DQUARNEL_WERROR=ON >/dev/null
	cmake --build $(ARM64_BUILD) -j $(JOBS)
armhf:
	cmake -S . -B $(ARMHF_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-armhf.cmake \
	  -DQUARNEL_WERROR=ON >/dev/null
	cmake --build $(ARMHF_BUILD) -j $(JOBS)

# The benchmarks, in a build tree of their own so that `make test` never
# builds them: the program against its floor on generated file areas
# (bench/run_bench.py; BENCH_ARGS=--help lists its options), then the
# microbenchmarks (MICRO_ARGS go to Google Benchmark). Built as the amd64
# package is (Release, optimised with a profile of its training runs:
# scripts/profiled-build), so that the program measured is the one shipped.
BENCH_BUILD ?= $(BUILD)-bench
bench:
	JOBS=$(JOBS) scripts/profiled-build $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUARNEL_WERROR=ON \
	  -DQUARNEL_BENCH=ON -DBUILD_TESTING=OFF
	python3 bench/run_bench.py --build $(BENCH_BUILD) $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/quarnel_micro $(MICRO_ARGS)

# Installs bin/quarnel (stripped, as the package ships it),
# share/man/man1/quarnel.1.gz and the copyright and changelog under PREFIX;
# DESTDIR stages the tree elsewhere (make install DESTDIR="$PWD/stage").
PREFIX ?= /usr/local
.PHONY: install
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Debian package for this machine (amd64, arm64 or armhf), built by its
# own compiler in a Release tree of its own and checked
# (scripts/debian-package): quarnel_<release>_<arch>.deb here, then
# sudo apt install ./quarnel_<release>_<arch>.deb. Needs dpkg-dev and file
# besides the build's tools; lintian checks it where installed. PROFILE=1
# optimises the program with a profile of its own runs first (python3;
# about 3 % quicker, the training runs take a while on a small board).
DEB_BUILD ?= $(BUILD)-deb
DEB_DIR ?= .
deb:
	JOBS=$(JOBS) scripts/debian-package $(if $(filter 1,$(PROFILE)),--profile) --into "$(DEB_DIR)" $(DEB_BUILD) \
	  $(CMAKE_OPTIONS) >/dev/null
