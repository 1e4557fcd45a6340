# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release

.PHONY: all setup configure build test run bench screenshot package clean

all: build

setup:
	./scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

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

screenshot: build
	./scripts/screenshot $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
