BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup configure build run test test-asan bench fuzz install clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/HarvexConfig

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The test suite built with the address and undefined-behaviour sanitizers.
# Qt keeps some allocations until exit on purpose, so leak reports are off.
test-asan: setup
	@cmake -S . -B build-asan -G Ninja -DHX_SANITIZE=ON > /dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@status=0; for b in $(BUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then QT_QPA_PLATFORM=offscreen "$$b" || status=1; fi; \
	done; exit $$status

# Installs into PREFIX (default /usr/local); DESTDIR stages as usual.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"

fuzz: setup
	@sh scripts/fuzz.sh

clean:
	rm -rf $(BUILD) build-asan build-fuzz
