# make run    installs what is missing, builds, plays (in data/)
# make test   builds and runs every test (no display or sound device needed)
# make web    builds the browser version into build-web/; make web-run serves it
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all run test test-sanitize bench assets fuzz deps install clean web web-build web-run

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

deps:
	@tools/install-deps.sh run

run: deps
	@$(MAKE) --no-print-directory all
	cd data && ../$(BUILD)/viva $(ARGS)

test: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DVIVA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

bench:
	@tools/install-deps.sh bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVIVA_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/viva_bench

assets: all
	tools/build-assets.sh $(BUILD)

fuzz:
	@tools/install-deps.sh fuzz
	tools/run-fuzz.sh

# The browser build (Emscripten); web-build skips the package check.
WEB_BUILD ?= build-web
web:
	@tools/install-deps.sh web
	@$(MAKE) --no-print-directory web-build

web-build:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	tools/serve-web.sh $(WEB_BUILD)

install: all
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(WEB_BUILD)
