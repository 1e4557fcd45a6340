# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
# The checked build: clang with ASan and UBSan, and the libFuzzer targets of fuzz/.
SAN_DIR ?= build-san
# The Windows build: cross-compiled with mingw-w64, its tests run under Wine.
WIN_DIR ?= build-windows
# Seconds each fuzz target runs in `make fuzz` (in `make test`: 30 s, the build's default).
FUZZ_SECONDS ?= 600
# Any sanitizer finding fails its test. Leaks reported inside system libraries are listed, with
# their reasons, in tests/lsan-system.supp.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-system.supp:print_suppressions=0

.PHONY: all setup configure build san-configure san-build windows style test fuzz run bench screenshot package clean

all: build

setup:
	./scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR)

san-configure: setup
	CC=clang CXX=clang++ cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTROVIA_SANITIZE=ON

san-build: san-configure
	$(SANITIZER_ENV) cmake --build $(SAN_DIR)

# zentrovia.exe, its console twin zentrovia.com, the zip, the installer (.msi) and the Windows test
# programs, with a GeographicLib cross-built from Debian's source package.
windows: setup
	./scripts/windows-geographiclib $(WIN_DIR) cmake/mingw-w64-x86_64.cmake
	cmake -S . -B $(WIN_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DZENTROVIA_LINUX_BUILD=$(CURDIR)/$(BUILD_DIR)
	cmake --build $(WIN_DIR)

# Formatting (clang-format) and the static analyser (clang-tidy) over our own sources; needs the
# builds' compile databases.
style: build windows
	./scripts/check-style $(BUILD_DIR) $(WIN_DIR)

# The style check, the Release suite, then the whole suite again under the sanitizers with every
# fuzz target for a bounded time, then the Windows build's suite under Wine.
test: build san-build windows style
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	$(SANITIZER_ENV) ctest --test-dir $(SAN_DIR) --output-on-failure --parallel 2
	@echo "Fuzz targets (seed and runs, then libFuzzer's final line: the same for the same commit):"
	@grep -h -E "^run-fuzzer: |DONE " $(SAN_DIR)/Testing/Temporary/LastTest.log || true
	ctest --test-dir $(WIN_DIR) --output-on-failure --parallel 2

fuzz: san-build
	$(SANITIZER_ENV) ZENTROVIA_FUZZ_SECONDS=$(FUZZ_SECONDS) \
		ctest --test-dir $(SAN_DIR) -L fuzz --output-on-failure --timeout $$(($(FUZZ_SECONDS) + 300))

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display to open the Zentrovia window on; on a virtual one: xvfb-run -a $(BUILD_DIR)/src/zentrovia"; \
		exit 1; \
	fi
	$(BUILD_DIR)/src/zentrovia

bench: build
	$(BUILD_DIR)/bench/zentrovia_bench

package: build
	cmake --build $(BUILD_DIR) --target package

screenshot: build windows
	./scripts/screenshot $(BUILD_DIR) $(WIN_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(WIN_DIR)
