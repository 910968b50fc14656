# SPDX-License-Identifier: GPL-3.0-or-later
# make run    installs what is missing, builds the game alone, plays (in data/)
# make test   installs what the tests need, builds everything, runs every test
#             (no display or sound device needed)
# make soak   100,000 random whole games (SOAK_GAMES=N), a few minutes on six cores
# make web    builds the browser version, its site in build-web/site/; make web-run serves it
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all run test test-sanitize test-clang test-tsan soak bench assets fuzz deps install deb clean \
        web web-build web-run

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

deps:
	@tools/install-deps.sh run

# Only the window game and what it links, so the title shows without building the tests.
run: deps
	@$(MAKE) --no-print-directory $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target viva
	cd data && ../$(BUILD)/viva $(ARGS)

test:
	@tools/install-deps.sh test
	@$(MAKE) --no-print-directory $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)
	tools/run-tests.sh $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@tools/install-deps.sh test
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DVIVA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	tools/run-tests.sh $(BUILD)-asan --output-on-failure -j $(JOBS)

# The whole suite built with clang.
test-clang:
	@tools/install-deps.sh test
	@tools/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD)-clang -j $(JOBS)
	tools/run-tests.sh $(BUILD)-clang --output-on-failure -j $(JOBS)

# The window build under ThreadSanitizer (the audio callback has its own thread): its
# smoke test on SDL's dummy drivers.
test-tsan:
	@tools/install-deps.sh test
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIVA_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target viva
	# Without address randomisation: kernels with more random bits break the sanitizer.
	cd $(BUILD)-tsan && setarch $$(uname -m) -R ctest --output-on-failure -R '^e2e\.sdl_smoke$$'

# The long soak: SOAK_GAMES random whole games (default 100,000) over the eight shards of
# tests/soak_test.cpp; a failure prints the seed that plays its run again
# (VIVA_SOAK_SEED=N build/tests/viva_tests --gtest_filter='*Soak*').
SOAK_GAMES ?= 100000
soak:
	@tools/install-deps.sh test
	@$(MAKE) --no-print-directory $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target viva_tests
	cd $(BUILD) && VIVA_SOAK_GAMES=$(SOAK_GAMES) ctest --output-on-failure -j $(JOBS) -R 'Soak'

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
	tools/serve-web.sh $(WEB_BUILD)/site

install: all
	cmake --install $(BUILD)

# A Debian package of the game in $(BUILD)-deb/ (install it with apt-get install ./FILE):
# Debian's build flags with full hardening, the programs in /usr/games, the dates of the
# last commit unless SOURCE_DATE_EPOCH says otherwise, so two builds are the same.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
deb: deps
	@tools/install-deps.sh deb
	SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DVIVA_GZIP_DOCS=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-deb -j $(JOBS) --target viva viva-headless
	# The members of the .deb archive take their modes from the umask.
	cd $(BUILD)-deb && umask 022 && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-clang $(BUILD)-tsan $(BUILD)-deb \
	  $(BUILD)-release $(WEB_BUILD)
