# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release

.PHONY: all setup configure build test run bench clean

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
	@echo "The Zentrovia window is not built yet: the calculation core, tests and benchmarks are built in $(BUILD_DIR)/."

bench: build
	$(BUILD_DIR)/bench/zentrovia_bench

clean:
	rm -rf $(BUILD_DIR)
